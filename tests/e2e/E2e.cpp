// End-to-end harness: starting and stopping the program, looking at its X windows and files.
#include "E2e.h"

#include <functional>
#include <thread>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QMap>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <xcb/xcb.h>

#include "BuildConfig.h"
#include "host/platform/linux/SchemeRegistration.h"
#include "ui/store/Persistence.h"
#include "ui/store/SqliteStorage.h"
#include "ui/store/StoredForms.h"

#ifndef STINTBAR_EXE
#error "STINTBAR_EXE must name the program under test"
#endif

namespace stintbar::e2e {

// Drives the program from outside, as a user's desktop would: Program starts it as a child process
// in a home of its own, and the free functions watch and operate it. Windows are examined by
// command-line X tools and xcb, controls are reached through the atspi.py script, and stored data
// is read or planted in the home's files. The tools' answers are text, and a failed call mostly
// comes back as an empty result. As the program works on its own time, waitFor and holdsFor repeat
// a check instead of trusting one look.
int runFocusHolder(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle("focus-holder");
    w.setGeometry(200, 300, 400, 200);
    w.show();
    return app.exec();
}

// Longer than the plain "Stintbar" that Program::start looks for; windowsNamed matches whole
// titles, so the two are not mixed up.
QString mainWindowTitle() {
    return QStringLiteral("Stintbar ") + QString::fromLatin1(build::kVersion);
}

QString programPath() {
    return QStringLiteral(STINTBAR_EXE);
}

// Tells what the test run declares, while compositorRunning asks the X server.
bool composited() {
    return qEnvironmentVariable("STINTBAR_E2E_COMPOSITOR") == QLatin1String("1");
}

// A compositing manager owns the selection _NET_WM_CM_Sn of its screen; this asks for screen 0.
bool compositorRunning() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even when it fails, and that has to be released as well.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    bool owned = false;
    const char name[] = "_NET_WM_CM_S0";
    // The length leaves out the closing zero byte, so 13 characters are sent. The replies belong
    // to the caller, hence the free calls.
    if (auto* atom =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr)) {
        if (auto* owner =
                xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr)) {
            owned = owner->owner != XCB_NONE;
            free(owner);
        }
        free(atom);
    }
    xcb_disconnect(c);
    return owned;
}

QImage screenshot(const QString& name) {
    const QString file = QCoreApplication::applicationDirPath() + "/" + name + ".png";
    // With the old picture gone, a failed capture gives a null image and not the one from an
    // earlier run.
    QFile::remove(file);
    run("import", {"-window", "root", file});
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

void shootWindow(const QString& windowId, const QString& file) {
    const auto g = geometry(windowId);
    if (!g) {
        run("import", {"-window", windowId, file});
        return;
    }
    // The window is raised and cut out of a picture of the whole screen, so it appears as it does
    // there. A 400 by 200 window at 200, 300 gives the crop 400x200+200+300.
    run("xdotool", {"windowraise", windowId});
    run("import",
        {"-window", "root", "-crop",
         QString("%1x%2+%3+%4").arg(g->width).arg(g->height).arg(g->x).arg(g->y), "+repage", file});
}

// Only the standard output comes back; the exit code is not looked at. A tool that cannot be
// started or runs too long gives an empty string, the same as one that printed nothing.
QString run(const QString& program, const QStringList& args, int timeoutMs) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QStringList windowsNamed(const QString& title, bool onlyVisible) {
    QStringList args{"search"};
    if (onlyVisible) args << "--onlyvisible";
    // xdotool takes the name as a regular expression: it is escaped and anchored, so a longer
    // title that merely contains this one is not found.
    args << "--name"
         << "^" + QRegularExpression::escape(title) + "$";
    QString out = run("xdotool", args);
    return out.isEmpty() ? QStringList{} : out.split('\n', Qt::SkipEmptyParts);
}

std::optional<Geometry> geometry(const QString& windowId) {
    QString out = run("xwininfo", {"-id", windowId});
    if (out.isEmpty()) return std::nullopt;
    // A label that is not in the output reads as 0. The sign is allowed because a window may lie
    // left of or above the screen's origin.
    auto number = [&](const QString& label) {
        QRegularExpression re(QRegularExpression::escape(label) + R"(:\s+(-?\d+))");
        auto m = re.match(out);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    Geometry g;
    g.x = number("Absolute upper-left X");
    g.y = number("Absolute upper-left Y");
    g.width = number("Width");
    g.height = number("Height");
    // IsViewable needs the window and all its ancestors mapped, so a window inside an unmapped
    // parent counts as not mapped.
    g.mapped = out.contains("Map State: IsViewable");
    return g;
}

QString activeWindow() {
    return run("xdotool", {"getactivewindow"});
}

// The height limit tells apart windows that share a title; the first that fits is taken.
std::optional<Geometry> shownWindow(const QString& title, int maxHeight) {
    for (const QString& id : windowsNamed(title, true))
        if (auto g = geometry(id); g && g->mapped && g->height <= maxHeight) return g;
    return std::nullopt;
}

QString shownWindowId(const QString& title, int maxHeight) {
    for (const QString& id : windowsNamed(title, true))
        if (auto g = geometry(id); g && g->mapped && g->height <= maxHeight) return id;
    return {};
}

std::string today() {
    return QDate::currentDate().toString(Qt::ISODate).toStdString();
}

// Built from the core types and their own toJson, so the text follows the format of the state
// without being spelled out here.
std::string oneRequestState(bool paused) {
    core::TrackedRequest r;
    r.id = "id-T500";
    r.tno = "T500";
    r.project = "Kartex";
    r.desc = "Import objednávek";
    r.held = 600;
    r.days = {{today(), 1}};
    core::TrackerState s;
    s.requests = {r};
    s.paused = paused;
    return core::toJson(s).dump();
}

std::optional<core::TrackerState> storedState(const Program& program) {
    const auto text = program.storageValue(store::kStateKey);
    if (!text) return std::nullopt;
    // Parsing runs without exceptions; broken text comes back as discarded and ends as no state,
    // like a missing value.
    auto v = nlohmann::json::parse(*text, nullptr, false);
    if (v.is_discarded()) return std::nullopt;
    return core::trackerStateFromJson(v, today());
}

QString logOf(const Program& program) {
    QFile log(QDir(program.logFolder()).filePath("Stintbar.log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

bool unmanaged(const QString& windowId) {
    return run("xwininfo", {"-id", windowId}).contains("Override Redirect State: yes");
}

bool listedByManager(const QString& windowId) {
    const QString out = run("xprop", {"-root", "_NET_CLIENT_LIST"});
    // xprop writes ids in hexadecimal and the given id is read as decimal, so they are compared as
    // numbers.
    for (const QRegularExpressionMatch& m : QRegularExpression("0x[0-9a-f]+").globalMatch(out))
        if (m.captured().toULongLong(nullptr, 16) == windowId.toULongLong()) return true;
    return false;
}

namespace {

// The window's ancestor that is a child of the root window.
qulonglong topLevelOf(qulonglong id) {
    const QRegularExpression parent(R"(Parent window id: (0x[0-9a-f]+)(.*))");
    // Climbs one parent at a time and stops at the child of the root, or after eight steps.
    for (int depth = 0; depth < 8; ++depth) {
        const QString tree = run("xwininfo", {"-id", QString::number(id), "-tree"});
        const QRegularExpressionMatch m = parent.match(tree);
        if (!m.hasMatch() || m.captured(2).contains("(the root window)")) return id;
        id = m.captured(1).toULongLong(nullptr, 16);
    }
    return id;
}

}  // namespace

bool stackedAbove(const QString& upper, const QString& lower) {
    // xwininfo lists the root's children from the top of the stack down.
    const QString out = run("xwininfo", {"-root", "-children"});
    QList<qulonglong> topDown;
    for (const QRegularExpressionMatch& m :
         QRegularExpression(R"(^\s+(0x[0-9a-f]+) )", QRegularExpression::MultilineOption)
             .globalMatch(out))
        topDown << m.captured(1).toULongLong(nullptr, 16);
    // A window manager may put a window inside a frame, and only the frame is among the root's
    // children, so the ancestors are compared. A smaller index is higher up; a window not found
    // gives -1 and the answer is false.
    const qsizetype u = topDown.indexOf(topLevelOf(upper.toULongLong()));
    const qsizetype l = topDown.indexOf(topLevelOf(lower.toULongLong()));
    return u >= 0 && l >= 0 && u < l;
}

// Looks once more after the time is up, so even a timeout of 0 gets one check. The sleep does not
// serve this thread's event loop.
bool waitFor(const std::function<bool()>& check, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        if (check()) return true;
        QThread::msleep(50);
    }
    return check();
}

// Fails at the first look that does not hold. The looks are about 50 ms apart, so a shorter change
// between two of them can go unseen.
bool holdsFor(const std::function<bool()>& check, int ms) {
    QElapsedTimer t;
    t.start();
    // No look after the window: on a busy machine one check can take a while, and a last one
    // late would see what may rightly change after it.
    for (;;) {
        if (!check()) return false;
        if (t.elapsed() >= ms) return true;
        // Serves the event loop meanwhile: some tests hold windows of their own.
        QTest::qWait(50);
    }
}

// `ok` needs a normal exit with code 0. On a timeout the script is killed and `error` says so,
// while `output` stays empty.
AtspiResult atspi(const QStringList& args, int timeoutMs) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral(STINTBAR_E2E_DIR "/atspi.py")} + args);
    AtspiResult r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.error = QStringLiteral("atspi.py did not answer in time");
        return r;
    }
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    r.output = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    r.error = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return r;
}

namespace {
// The value of set-text and set-value goes right after the name, before the options.
QStringList controlArgs(const QString& command, const Control& c, const QString& value = {}) {
    QStringList args{command, c.name};
    // Null means that the command takes no value. An empty string that is not null is still passed
    // on, so a text can be set to nothing.
    if (!value.isNull()) args << value;
    if (!c.role.isEmpty()) args << "--role" << c.role;
    if (!c.window.isEmpty()) args << "--window" << c.window;
    if (c.partOfName) args << "--contains";
    return args;
}
}  // namespace

// The script gets the timeout itself, and its process 10 s more, so that it can report its own
// failure: 5 s gives a process limit of 15000 ms.
bool press(const Control& control, double timeoutSecs) {
    return atspi(controlArgs("press", control) << "--timeout" << QString::number(timeoutSecs),
                 int(timeoutSecs * 1000) + 10000)
        .ok;
}

bool showsControl(const Control& control, double timeoutSecs) {
    return atspi(controlArgs("wait", control) << "--timeout" << QString::number(timeoutSecs),
                 int(timeoutSecs * 1000) + 10000)
        .ok;
}

bool controlGone(const Control& control, double timeoutSecs) {
    return atspi(controlArgs("gone", control) << "--timeout" << QString::number(timeoutSecs),
                 int(timeoutSecs * 1000) + 10000)
        .ok;
}

// An empty object stands for a control that was not found as well as for an answer that is not a
// JSON object.
QJsonObject describeControl(const Control& control, double timeoutSecs) {
    AtspiResult r =
        atspi(controlArgs("get", control) << "--timeout" << QString::number(timeoutSecs),
              int(timeoutSecs * 1000) + 10000);
    if (!r.ok) return {};
    return QJsonDocument::fromJson(r.output.toUtf8()).object();
}

bool focusControl(const Control& control) {
    return atspi(controlArgs("focus", control)).ok;
}

// An empty `window` leaves the search without a window filter.
QJsonObject focusedControl(const QString& window, double timeoutSecs) {
    QStringList args{"focused", "--timeout", QString::number(timeoutSecs)};
    if (!window.isEmpty()) args << "--window" << window;
    AtspiResult r = atspi(args, int(timeoutSecs * 1000) + 10000);
    if (!r.ok) return {};
    return QJsonDocument::fromJson(r.output.toUtf8()).object();
}

bool focusReaches(const QString& name, const QString& role, int timeoutMs) {
    return waitFor(
        [&] {
            // Each look gives the script 1 s to find the focus, so the last one can end after
            // `timeoutMs`.
            const QJsonObject f = focusedControl({}, 1);
            return f.value("name").toString() == name &&
                   (role.isEmpty() || f.value("role").toString() == role);
        },
        timeoutMs);
}

bool setControlText(const Control& control, const QString& text) {
    return atspi(controlArgs("set-text", control, text)).ok;
}

bool setControlValue(const Control& control, double value) {
    // QString::number keeps six significant digits: 1234567 would go out as 1.23457e+06.
    const AtspiResult r = atspi(controlArgs("set-value", control, QString::number(value)));
    if (!r.ok) qWarning("set-value %s: %s", qPrintable(control.name), qPrintable(r.error));
    return r.ok;
}

int programScale() {
    bool ok = false;
    const int scale = qEnvironmentVariableIntValue("STINTBAR_E2E_SCALE", &ok);
    // Unset, not a number, zero or negative all mean a scale of 1.
    return ok && scale > 0 ? scale : 1;
}

// The size is that of the first X screen, in pixels. Without a connection it is the default QSize,
// which is not valid.
QSize screenSize() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    QSize size;
    if (!xcb_connection_has_error(c)) {
        if (const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data)
            size = QSize(screen->width_in_pixels, screen->height_in_pixels);
    }
    xcb_disconnect(c);
    return size;
}

Program::Program() {
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_home.path());
    // Without these folder variables the program falls back to the defaults under HOME, which
    // dataFolder and logFolder spell out.
    for (const char* v : {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                          "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(v);
    env.insert("QT_QPA_PLATFORM", "xcb");
    // Serves the accessibility bus, so tests find and press controls as a screen reader would.
    env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    // A factor inherited from the test run must not count; only programScale decides.
    env.remove("QT_SCALE_FACTOR");
    if (programScale() != 1) env.insert("QT_SCALE_FACTOR", QString::number(programScale()));
    m_process.setProcessEnvironment(env);
    m_process.setProgram(QStringLiteral(STINTBAR_EXE));
}

// A test that fails halfway still leaves no program running behind it.
Program::~Program() {
    if (running()) kill();
}

QString Program::dataFolder() const {
    return QDir(m_home.path()).filePath(".local/share/cz.stintbar.desktop");
}

QString Program::logFolder() const {
    return QDir(m_home.path()).filePath(".local/state/cz.stintbar.desktop");
}

// A process gets its environment when it starts, so a change made while the program runs shows
// only after the next start.
void Program::setEnvironment(const QString& name, const QString& value) {
    QProcessEnvironment env = m_process.processEnvironment();
    env.insert(name, value);
    m_process.setProcessEnvironment(env);
}

bool Program::start(int timeoutMs) {
    if (!m_firstStart) {
        try {
            // Plants empty settings unless the test wants a first start; settings already stored
            // are kept.
            if (!storageValue("cs:settings")) setStorageValue("cs:settings", "{}");
        } catch (const std::exception&) {
            // A storage the test damaged on purpose stays as it is.
        }
    }
    m_process.start();
    if (!m_process.waitForStarted(timeoutMs)) return false;
    // Started is not yet ready: this waits for a mapped window titled exactly "Stintbar" and lower
    // than 100 px. The wait has its own `timeoutMs`, after the one for the process.
    return waitFor(
        [&] {
            if (!running()) return false;
            for (const QString& id : windowsNamed("Stintbar", true)) {
                auto g = geometry(id);
                if (g && g->mapped && g->height < 100) return true;
            }
            return false;
        },
        timeoutMs);
}

// Gives the exit code, or -1 after a crash or a timeout; after a timeout the program may still be
// running. One that has already ended gets no signal and gives its earlier result.
int Program::stop(int signal, int timeoutMs) {
    if (!running())
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    ::kill(static_cast<pid_t>(m_process.processId()), signal);
    if (!m_process.waitForFinished(timeoutMs)) return -1;
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

void Program::kill() {
    m_process.kill();
    m_process.waitForFinished(5000);
}

QString Program::output() const {
    // Reading empties the process's buffer, so the bytes are collected and each call returns
    // everything so far. Decoding them together keeps a UTF-8 character that was split between two
    // reads whole.
    m_output += const_cast<QProcess&>(m_process).readAll();
    return QString::fromUtf8(m_output);
}

std::optional<std::string> Program::storageValue(const std::string& key) const {
    QDir().mkpath(dataFolder());
    // The storage is opened for this one call and closed on return, so the test holds no
    // connection in between.
    store::SqliteStorage storage(QDir(dataFolder()).filePath("storage.sqlite3").toStdString());
    return storage.get(key);
}

void Program::setStorageValue(const std::string& key, const std::string& value) const {
    QDir().mkpath(dataFolder());
    store::SqliteStorage storage(QDir(dataFolder()).filePath("storage.sqlite3").toStdString());
    storage.set(key, value);
}

std::optional<std::string> Program::stateFile() const {
    QFile f(QDir(dataFolder()).filePath("state.json"));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    std::string text = f.readAll().toStdString();
    // The archive the working state names lies in a file of its own: put it in as `history`.
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (auto ref = store::archiveRefOf(value)) {
        QFile a(QDir(dataFolder()).filePath(QString("state-archive-%1.json").arg(ref->slot)));
        // When the archive cannot be opened, the working state is returned as it stands, with its
        // reference still in it.
        if (!a.open(QIODevice::ReadOnly)) return text;
        value.erase("archive");
        value["history"] = nlohmann::json::parse(a.readAll().toStdString(), nullptr, false);
        return value.dump();
    }
    return text;
}

// Replaces the file with exactly these bytes, so a test can plant text that is not valid JSON.
void Program::writeStateFile(const std::string& text) const {
    QDir().mkpath(dataFolder());
    QFile f(QDir(dataFolder()).filePath("state.json"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text.data(), text.size());
}

std::pair<std::string, bool> Program::registerScheme() const {
    // The registration reads the home and the XDG folders of this process: the program's home
    // for the moment of the call.
    const QByteArray savedHome = qgetenv("HOME");
    QMap<QByteArray, QByteArray> saved;
    for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
        saved[v] = qgetenv(v);
        qunsetenv(v);
    }
    qputenv("HOME", home().toUtf8());
    const auto answer = host::platform::registerUrlScheme(executable());
    // Asked while HOME still points to the program's home, or it would look at the registration of
    // the user running the tests.
    const bool registered = host::platform::isUrlSchemeRegistered(executable());
    qputenv("HOME", savedHome);
    for (auto it = saved.begin(); it != saved.end(); ++it) {
        // A variable that was empty before stays unset, which the XDG rules treat the same way.
        if (!it.value().isEmpty()) qputenv(it.key().constData(), it.value());
    }
    return {answer.ok ? answer.text : "failed: " + answer.text, answer.ok && registered};
}

}  // namespace stintbar::e2e
