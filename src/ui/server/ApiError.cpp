// Reading a refused answer's body into the error the views show.
#include "ui/server/ApiError.h"

#include <QNetworkReply>

#include "common/BoundedJson.h"

namespace stintbar::server {

using nlohmann::json;

namespace {

// A field counts when it is a non-empty text; other kinds say nothing a user could read.
std::optional<std::string> textField(const json& body, const char* key) {
    if (!body.is_object()) return std::nullopt;
    auto it = body.find(key);
    if (it == body.end() || !it->is_string()) return std::nullopt;
    std::string text = it->get<std::string>();
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

ApiError ApiError::fromAnswer(int status, const std::string& body) {
    // A body nested deeper than any answer counts as none, like one that is not JSON.
    const json parsed = parseBoundedJson(body);
    std::optional<std::string> message = textField(parsed, "detail");
    if (!message) message = textField(parsed, "title");
    return ApiError(status, message.value_or("HTTP " + std::to_string(status)),
                    textField(parsed, "code"));
}

std::string networkFailureMessage(int networkError) {
    switch (static_cast<QNetworkReply::NetworkError>(networkError)) {
        case QNetworkReply::ConnectionRefusedError:
            return "Server odmítl spojení. Zkus to prosím později.";
        case QNetworkReply::HostNotFoundError:
            return "Server se nepodařilo najít. Zkontroluj připojení k síti.";
        case QNetworkReply::RemoteHostClosedError:
            return "Server ukončil spojení dřív, než odpověděl.";
        case QNetworkReply::SslHandshakeFailedError:
        case QNetworkReply::InsecureRedirectError:
            return "Zabezpečené spojení se serverem se nepodařilo navázat.";
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
            return "Síťové připojení není k dispozici.";
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
        case QNetworkReply::ProxyAuthenticationRequiredError:
        case QNetworkReply::UnknownProxyError:
            return "Spojení přes proxy server selhalo.";
        case QNetworkReply::TooManyRedirectsError:
            return "Server přesměrovává příliš mnohokrát.";
        default:
            return "Spojení se serverem selhalo.";
    }
}

}  // namespace stintbar::server
