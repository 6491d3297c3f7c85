// A system opener for tests: records every target instead of starting a handler.
#pragma once

#include <optional>
#include <string>

#include <QStringList>

#include "host/SystemOpener.h"

namespace stintbar::testing {

class RecordingOpener final : public host::SystemOpener {
public:
    std::optional<std::string> open(const QString& target) override {
        opened << target;
        return failWith;
    }

    QStringList opened;
    std::optional<std::string> failWith;  // the handler "cannot start" with this text
};

}  // namespace stintbar::testing
