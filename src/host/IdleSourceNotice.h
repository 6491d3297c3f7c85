// Which source measures input idleness, as the windows learn it: the idle watch's thread posts each
// change, the event-loop thread keeps the latest and tells its listeners.
#pragma once

#include <optional>
#include <string>

#include <QObject>

namespace stintbar::host {

class IdleSourceNotice : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Empty once the session turned out to offer none; nullopt before the first choice.
    const std::optional<std::string>& source() const { return m_source; }
    // From any thread; takes effect on this object's thread (and is dropped once it is gone).
    void post(std::string source);

signals:
    void changed();

private:
    std::optional<std::string> m_source;
};

}  // namespace stintbar::host
