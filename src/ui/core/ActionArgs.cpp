// The argument reader's calendar check.
#include "ui/core/ActionArgs.h"

#include "ui/core/DateKeys.h"

namespace stintbar::core::actions {

bool isRealDate(const std::string& key) {
    return dayDifference(key, key).has_value();
}

}  // namespace stintbar::core::actions
