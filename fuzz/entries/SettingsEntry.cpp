// Fuzz entry of the settings record as storage and "cs:settings" deliver it.
#include <cmath>

#include <nlohmann/json.hpp>

#include "FuzzEntries.h"
#include "common/BoundedJson.h"
#include "ui/settings/AppSettings.h"

namespace stintbar::fuzz {

int settings(const std::uint8_t* data, std::size_t size) {
    using nlohmann::json;
    const json value =
        parseBoundedJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (value.is_discarded()) return 0;
    const settings::AppSettings read = settings::settingsFromJson(value);
    require(std::isfinite(settings::idleThresholdSeconds(read)), "idle threshold not finite");
    // What is saved reads back the same, unknown keys included.
    const json back = parseBoundedJson(settings::toJson(read).dump());
    require(!back.is_discarded(), "saved settings do not parse");
    require(settings::settingsFromJson(back) == read, "saved settings read back different");
    // The same record as a change of the defaults.
    const settings::AppSettings changed =
        settings::overlaySettings(settings::defaultSettings(), value);
    (void)settings::toJson(changed).dump();
    struct Item {
        std::string tno = "T1", project = " P ", desc = "", task = "x";
    } item;
    (void)settings::displayFields(item, read.stripFields);
    return 0;
}

}  // namespace stintbar::fuzz
