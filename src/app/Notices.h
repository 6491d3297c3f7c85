// The notices of show_error_dialog on the screen: the program's message window in the user's
// theme.
#pragma once

#include "host/FileCommands.h"

class QWidget;

namespace stintbar::bridge {
class KeyValueStorage;
}

namespace stintbar::app {

// Shows each notice in a window of its own (NoticeBox), in the theme of the settings stored in
// `storage` at that moment (the default one when they cannot be read). `storage` must outlive the
// presenter.
host::NoticePresenter noticePresenter(bridge::KeyValueStorage& storage);

// Keeps a message window's rounded corners from showing black where the desktop composites
// nothing (host::RoundedCorners); given to NoticeBox::present before the window shows.
void roundNoticeCorners(QWidget* box);

}  // namespace stintbar::app
