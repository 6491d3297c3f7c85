// The host's notices shown as the program's own message window.
#include "app/Notices.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "host/Compositing.h"
#include "host/RoundedCorners.h"
#include "ui/bridge/KeyValueStorage.h"
#include "ui/settings/AppSettings.h"
#include "ui/views/Theme.h"
#include "ui/views/notice/NoticeBox.h"

namespace stintbar::app {

namespace {
// Shows host notices in the message window, reading the theme from storage anew for each one. A
// missing record, broken JSON or a throwing storage all end in the default theme, so a notice does
// not depend on readable settings.
std::string storedTheme(bridge::KeyValueStorage& storage) {
    try {
        if (auto text = storage.get(settings::kSettingsKey)) {
            // With exceptions switched off, malformed text gives a discarded value instead of
            // throwing, which the next line tests.
            const auto record = nlohmann::json::parse(*text, nullptr, false);
            if (!record.is_discarded()) return settings::settingsFromJson(record, nullptr).theme;
        }
    } catch (const std::exception&) {
        // An unreadable storage: the notice still shows, in the default theme.
    }
    return settings::defaultSettings().theme;
}
}  // namespace

void roundNoticeCorners(QWidget* box) {
    new host::RoundedCorners(box, host::kDialogCorners, [] { return host::desktopComposites(); });
}

host::NoticePresenter noticePresenter(bridge::KeyValueStorage& storage) {
    // Captured by reference: the storage is read when a notice comes, not when the presenter is
    // made.
    return [&storage](const QString& title, const QString& message) {
        views::NoticeBox::present(title, message, views::Theme::named(storedTheme(storage)),
                                  roundNoticeCorners);
    };
}

}  // namespace stintbar::app
