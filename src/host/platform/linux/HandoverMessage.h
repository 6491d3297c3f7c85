// The message a second start sends to the running program: its links, or none to ask for the
// main window. Qt Core only, so that the fuzzer drives it without sockets.
#pragma once

#include <optional>

#include <QByteArray>
#include <QStringList>

namespace stintbar::host::platform {

// One line of JSON: {"links":[…]}; no links asks to show the main window. Links over
// kMaxLinkBytes and those beyond kMaxLinks or the message size are left out.
inline constexpr qsizetype kMaxMessageBytes = 1 << 20;
inline constexpr qsizetype kMaxLinkBytes = 256 * 1024;
inline constexpr qsizetype kMaxLinks = 1000;
QByteArray encodeHandover(const QStringList& links);
// The links of a received line (without its line break); none when it is not such a message.
std::optional<QStringList> decodeHandover(const QByteArray& line);

}  // namespace stintbar::host::platform
