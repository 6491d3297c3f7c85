// The host's one form-encoded POST to the token endpoint, on the event loop without blocking it.
#pragma once

#include <functional>
#include <string>

#include <QNetworkAccessManager>
#include <QObject>

#include "common/FormEncoding.h"
#include "host/oauth/OauthLimits.h"

namespace stintbar::host::oauth {

struct TokenAnswer {
    bool ok = false;
    std::string text;  // the response body (any status), or the error text
};

class TokenRequester : public QObject {
    Q_OBJECT
public:
    explicit TokenRequester(OauthLimits limits, QObject* parent = nullptr);
    ~TokenRequester() override;

    // Posts `form` to `url`; `done` runs once on this object's thread with the body or the error.
    // The form carries secrets (client secret, code, verifier, refresh token): nothing of it is
    // logged or put into an error text.
    void post(const std::string& url, const FormFields& form,
              std::function<void(TokenAnswer)> done);

private:
    OauthLimits m_limits;
    QNetworkAccessManager m_network;
};

}  // namespace stintbar::host::oauth
