// The notices of show_error_dialog on the screen: the program's message window in the user's
// theme.
#pragma once

#include "host/FileCommands.h"

namespace stintbar::bridge {
class KeyValueStorage;
}

namespace stintbar::app {

// Shows each notice in a window of its own (NoticeBox), in the theme of the settings stored in
// `storage` at that moment (the default one when they cannot be read). `storage` must outlive the
// presenter.
host::NoticePresenter noticePresenter(bridge::KeyValueStorage& storage);

}  // namespace stintbar::app
