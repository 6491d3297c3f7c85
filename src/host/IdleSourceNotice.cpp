// Carrying the idle source over to the event-loop thread.
#include "host/IdleSourceNotice.h"

#include <QMetaObject>

namespace stintbar::host {

void IdleSourceNotice::post(std::string source) {
    QMetaObject::invokeMethod(
        this,
        [this, source = std::move(source)] {
            if (m_source == source) return;
            m_source = source;
            emit changed();
        },
        Qt::QueuedConnection);
}

}  // namespace stintbar::host
