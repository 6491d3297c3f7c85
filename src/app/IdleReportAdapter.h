// The host's idle source offered to the windows' user interfaces.
#pragma once

#include "host/IdleSourceNotice.h"
#include "ui/bridge/IdleReportFacility.h"

namespace stintbar::app {

// Answers whether idle time is reported and passes on changes, both straight from the shared
// notice, with no copy of the state. An absent source counts as reporting; only one that is
// present but empty counts as none.
class IdleReportAdapter final : public bridge::IdleReportFacility {
public:
    explicit IdleReportAdapter(host::IdleSourceNotice& notice) : m_notice(notice) {}

    bool reportsIdle() const override {
        const auto& source = m_notice.source();
        return !source || !source->empty();
    }

    bridge::Subscription onChange(std::function<void()> handler) override {
        // The notice is also the receiver, so the connection ends with it.
        const QMetaObject::Connection c = QObject::connect(
            &m_notice, &host::IdleSourceNotice::changed, &m_notice, std::move(handler));
        return bridge::Subscription([c] { QObject::disconnect(c); });
    }

private:
    host::IdleSourceNotice& m_notice;
};

}  // namespace stintbar::app
