// End-to-end harness: the real program on the test's X display, with a fresh home folder.
#pragma once

#include <climits>
#include <csignal>
#include <optional>
#include <utility>
#include <string>

#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "ui/core/TrackerState.h"

namespace stintbar::e2e {

struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool mapped = false;
};

// Another application for focus tests: started as this test program with kFocusHolder as its
// only argument, it shows one ordinary window titled "focus-holder" that the user is typing in.
inline constexpr const char* kFocusHolder = "--focus-holder";
int runFocusHolder(int argc, char** argv);

// The scale the program runs at, as QT_SCALE_FACTOR: STINTBAR_E2E_SCALE (1 when not set). Only
// the program is scaled; the test's own helper windows are not.
int programScale();
// The size of the test's X screen in pixels.
QSize screenSize();

// The program under test (its absolute path).
QString programPath();
// The main window's title without a signed-in user: the program's name and version.
QString mainWindowTitle();

// Whether the test asked for a compositing manager (STINTBAR_E2E_COMPOSITOR=1) and whether one
// owns _NET_WM_CM_S0 on the test's display.
bool composited();
bool compositorRunning();
// The whole screen as the X server shows it, also saved as NAME.png beside the test program.
QImage screenshot(const QString& name);

// Saves the window as it is seen on screen into `file`, raised above the test's own windows: the
// screen at the window's place, so a shaped window's corners show what lies beneath.
void shootWindow(const QString& windowId, const QString& file);

// Runs a tool and answers its standard output (trimmed); empty on failure.
QString run(const QString& program, const QStringList& args, int timeoutMs = 10000);

// X windows by exact title (all, or only the mapped ones).
QStringList windowsNamed(const QString& title, bool onlyVisible = false);
std::optional<Geometry> geometry(const QString& windowId);
QString activeWindow();
// The first mapped window with exactly that title and at most that height: the strip is the
// "Stintbar" window below 100 px (the main window has the same title).
inline constexpr int kAnyHeight = INT_MAX;
inline constexpr int kBarHeight = 99;
std::optional<Geometry> shownWindow(const QString& title, int maxHeight = kAnyHeight);
QString shownWindowId(const QString& title, int maxHeight = kAnyHeight);
// Whether the window bypasses the window manager (override-redirect).
bool unmanaged(const QString& windowId);
// Whether the window manager lists the window among its clients (what task bars read).
bool listedByManager(const QString& windowId);
// Whether `upper` is stacked above `lower` on screen: their top-level windows (a managed
// window's frame, an unmanaged window itself) in the X server's stacking order.
bool stackedAbove(const QString& upper, const QString& lower);
// Polls `check` every 50 ms until it holds or `timeoutMs` passes.
bool waitFor(const std::function<bool()>& check, int timeoutMs);
// Polls `check` every 50 ms for `ms`, running this process's event loop; false as soon as it
// fails. For what has to stay as it is (a window stays shown, the keyboard stays put), where no
// event can tell that it will.
bool holdsFor(const std::function<bool()>& check, int ms);

// The accessibility bus (tests/e2e/atspi.py): controls of the running program found by their
// accessible name, optionally narrowed to a role ("push button", "check box", "slider", ...) and
// to the title of the window that holds them. Only controls that are showing count.
struct Control {
    QString name;
    QString role;
    QString window;
    bool partOfName = false;  // `name` is a part of the control's name
};
struct AtspiResult {
    bool ok = false;
    QString output;
    QString error;
};
AtspiResult atspi(const QStringList& args, int timeoutMs = 20000);
bool press(const Control& control, double timeoutSecs = 10);
bool showsControl(const Control& control, double timeoutSecs = 10);
bool controlGone(const Control& control, double timeoutSecs = 10);
// role, name, description, value, text, states and extents; empty when not found.
QJsonObject describeControl(const Control& control, double timeoutSecs = 10);
// Gives the control the keyboard focus, as a screen reader's "focus" command does.
bool focusControl(const Control& control);
// The control that has the keyboard focus (in the window with that title, or any), as
// describeControl; empty when none has it.
QJsonObject focusedControl(const QString& window = {}, double timeoutSecs = 5);
// Until the control with this name (and role, when given) has the keyboard focus.
bool focusReaches(const QString& name, const QString& role = {}, int timeoutMs = 5000);
bool setControlText(const Control& control, const QString& text);
bool setControlValue(const Control& control, double value);

// Today as the program's day key.
std::string today();
// A state with one request, T500 holding 10 minutes on today, tracking or paused.
std::string oneRequestState(bool paused);

class Program;
// The state as last saved: the storage's main copy.
std::optional<core::TrackerState> storedState(const Program& program);
// The program's log file as it is now.
QString logOf(const Program& program);

class Program {
public:
    Program();
    ~Program();

    QString home() const { return m_home.path(); }
    QString dataFolder() const;  // where storage.sqlite3 and state.json live
    QString logFolder() const;

    // Sets a variable of the program's environment (before start).
    void setEnvironment(const QString& name, const QString& value);
    // The program's command-line arguments (before start).
    void setArguments(const QStringList& arguments) { m_process.setArguments(arguments); }
    // Runs another copy of the program (before start).
    void setExecutable(const QString& path) { m_process.setProgram(path); }
    QString executable() const { return m_process.program(); }
    // The program's environment, for a second start of it.
    QProcessEnvironment environment() const { return m_process.processEnvironment(); }
    // Starts the program and waits until its strip window is mapped. Unless the test asks for a
    // first start, the program meets settings stored by an earlier one (the defaults), as a
    // user's program does every day; a first start opens the panel by itself.
    bool start(int timeoutMs = 15000);
    void setFirstStart(bool first) { m_firstStart = first; }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    qint64 pid() const { return m_process.processId(); }
    // Sends the signal and waits for the end; answers the exit code (-1: did not end or crashed).
    int stop(int signal = SIGTERM, int timeoutMs = 15000);
    void kill();
    QString output() const;

    // Registers the program (its executable) as the handler of stintbar links in its home, as
    // "Zaregistrovat" does (the same function the host command runs); answers the registration's
    // text and whether the program then finds itself registered.
    std::pair<std::string, bool> registerScheme() const;

    // The shared storage, read and written while the program is not running (or between writes).
    std::optional<std::string> storageValue(const std::string& key) const;
    void setStorageValue(const std::string& key, const std::string& value) const;
    // The state file as one text, with the archive it names put in as `history`.
    std::optional<std::string> stateFile() const;
    void writeStateFile(const std::string& text) const;

private:
    QTemporaryDir m_home;
    QProcess m_process;
    bool m_firstStart = false;
    mutable QByteArray m_output;
};

}  // namespace stintbar::e2e
