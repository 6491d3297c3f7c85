// A start that cannot go on: the reason in a message window of the program's own look (and on
// the standard error), then the end with exit code 1. Nothing of the user's data is written.
#pragma once

#include <optional>

#include <QString>

namespace stintbar::app {

inline constexpr int kStartFailedExitCode = 1;
inline constexpr char kStartFailedTitle[] = "Stintbar nelze spustit";

struct StartFailure {
    QString reason;  // what is wrong, one sentence
    QString place;   // "Složka: …" or "Soubor: …", the path the user has to look at
    QString advice;  // what the user can do about it
};

// The window's message: the reason, the place and the advice as paragraphs.
QString startFailureMessage(const StartFailure& failure);

// What keeps the program from using the data folder `folder`, found by looking at it: missing or
// not a folder, a folder in place of the storage file, read-only, no permission to write, no room
// left (a small file is written and removed again). Nothing when none of these holds.
std::optional<QString> dataFolderTrouble(const QString& folder);

// The failures of the start, in the user's words.
StartFailure dataFolderFailure(const QString& folder, const QString& systemError);
StartFailure storageFailure(const QString& folder, const QString& storageError);
StartFailure lockFailure(const QString& folder, const QString& lockPath, const QString& why);
StartFailure notAnsweringFailure(const QString& folder);
StartFailure logFailure(const QString& logFolder, const QString& logError);

// Writes the failure to the standard error and the log (when it runs), shows the message window
// and waits until it is closed (with a display; at once without one), and answers the exit code.
// Makes the application object when there is none yet.
int reportStartFailure(int argc, char** argv, const StartFailure& failure);

}  // namespace stintbar::app
