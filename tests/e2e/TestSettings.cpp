// The settings window of the real program, opened from the tray and used with the keyboard and
// through the accessibility bus: the light theme repaints the strip, "Dole" moves the strip to
// the bottom edge, and start at login creates and removes the XDG autostart entry; screenshots
// of both themes.
#include <QtTest>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>

#include <nlohmann/json.hpp>

#include "E2e.h"
#include "TrayHost.h"
#include "ui/views/Theme.h"

using namespace stintbar;
using namespace stintbar::e2e;
using nlohmann::json;

namespace {

constexpr int kScreenHeight = 1080;

// The settings card's controls in the order the keyboard reaches them, counted from "✕", which
// holds the focus when the window opens. The display list is one Tab stop, at its chosen option
// (the automatic one), the arrows move within it.
enum Tab {
    kAuto = 1,
    kTop = 2,
    kBottom = 3,
    kRefresh = 4,
    kIdle = 5,
    kAutostart = 6,
    kFullWidth = 7,
    kShowDelay = 8,
    kHideDelay = 9,
    kDark = 10,
    kLight = 11,
};

std::optional<Geometry> mapped(const QString& title, int maxHeight = 100000) {
    for (const QString& id : windowsNamed(title, true)) {
        auto g = geometry(id);
        if (g && g->mapped && g->height < maxHeight) return g;
    }
    return std::nullopt;
}

QString stripId() {
    for (const QString& id : windowsNamed("Stintbar", true)) {
        auto g = geometry(id);
        if (g && g->mapped && g->height < 100) return id;
    }
    return {};
}

// Pixels of the image within a small distance of a colour.
int pixelsNear(const QImage& image, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) +
                    qAbs(c.blue() - colour.blue()) <=
                12)
                ++n;
        }
    }
    return n;
}

QImage shoot(const QString& windowId, const QString& name) {
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(folder);
    const QString file = folder + "/" + name + ".png";
    QFile::remove(file);
    shootWindow(windowId, file);
    return QImage(file);
}

// The program with a tray; its settings window opened from the tray menu, focused.
struct Session {
    Program program;
    QProcess tray;
    QString settingsId;

    bool open(const json& settings = nullptr) {
        if (!settings.is_null()) program.setStorageValue("cs:settings", settings.dump());
        if (!program.start()) return failed("the program did not start");
        if (!tray::startTray(tray, QCoreApplication::applicationFilePath()))
            return failed("no tray");
        // A menu walk whose first key came before the menu had the keyboard ends elsewhere (on
        // an entry that shows nothing): it is walked again.
        bool shown = false;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
            tray::choose(tray::kSettingsEntry);
            shown = waitFor([] { return mapped("Nastavení").has_value(); }, 4000);
        }
        if (!shown) return failed("the settings window did not show");
        settingsId = windowsNamed("Nastavení", true).first();
        // Activated as a user's click would; a request the window manager drops (it may still be
        // busy with the menu that just closed) is made again.
        for (int attempt = 0; attempt < 4; ++attempt) {
            run("xdotool", {"windowactivate", "--sync", settingsId}, 3000);
            if (waitFor([&] { return activeWindow() == settingsId; }, 2000)) return true;
            run("xdotool", {"windowfocus", "--sync", settingsId}, 3000);
            if (waitFor([&] { return activeWindow() == settingsId; }, 1000)) return true;
        }
        return failed("the settings window is not active");
    }
    bool failed(const char* why) {
        qWarning("%s", why);
        return false;
    }
    ~Session() {
        tray.kill();
        tray.waitForFinished();
    }
    // Walks to the control `tabs` steps after "✕" and presses it with the space bar.
    void press(int tabs) {
        QStringList keys;
        for (int i = 0; i < tabs; ++i) keys << "Tab";
        keys << "space";
        run("xdotool", QStringList{"key", "--delay", "60"} + keys);
    }
    // The stored settings, or an empty object while none are stored yet (a fresh home has none
    // until the first change) or what is stored does not parse.
    json stored() {
        const auto text = program.storageValue("cs:settings");
        json settings = text ? json::parse(*text, nullptr, false) : json::object();
        return settings.is_object() ? settings : json::object();
    }
    QString autostartEntry() const {
        return QDir(program.home()).filePath(".config/autostart/cz.stintbar.desktop.desktop");
    }
};

}  // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void lightThemeRepaintsTheStrip() {
        Session s;
        QVERIFY2(s.open(), qPrintable(s.program.output()));
        // The strip's time is drawn in the accent's ink.
        const QColor lightAccent = views::Theme::light().accentInk;
        QCOMPARE(pixelsNear(shoot(stripId(), "strip-before"), lightAccent), 0);

        s.press(kLight);
        QVERIFY2(waitFor([&] { return s.stored().value("theme", "") == "light"; }, 3000),
                 qPrintable(s.program.output()));
        QElapsedTimer sinceStored;
        sinceStored.start();
        QVERIFY(waitFor(
            [] {
                return pixelsNear(shoot(stripId(), "strip-after"),
                                  views::Theme::light().accentInk) > 2;
            },
            1000));
        qInfo("strip in the light theme %lld ms after the setting was stored",
              sinceStored.elapsed());
        QCOMPARE(s.program.stop(SIGTERM), 0);
    }

    void bottomMovesTheStripAndBackToTop() {
        Session s;
        QVERIFY2(s.open(), qPrintable(s.program.output()));
        s.press(kBottom);
        QVERIFY2(waitFor(
                     [] {
                         auto g = mapped("Stintbar", 100);
                         return g && g->y + g->height == kScreenHeight;
                     },
                     3000),
                 qPrintable(s.program.output()));
        const json anchors = s.stored().value("anchorByDisplay", json::object());
        QCOMPARE(anchors.size(), std::size_t(1));
        QCOMPARE(anchors.begin().value(), json("bottom"));

        // "Nahoře" is the control before "Dole".
        run("xdotool", {"key", "--delay", "60", "shift+Tab", "space"});
        QVERIFY(waitFor(
            [] {
                auto g = mapped("Stintbar", 100);
                return g && g->y == 0;
            },
            3000));
        QCOMPARE(s.program.stop(SIGTERM), 0);
    }

    void startAtLoginCreatesAndRemovesTheEntry() {
        Session s;
        QVERIFY2(s.open(), qPrintable(s.program.output()));
        QVERIFY(!QFile::exists(s.autostartEntry()));
        s.press(kAutostart);
        QVERIFY2(waitFor([&] { return QFile::exists(s.autostartEntry()); }, 3000),
                 qPrintable(s.program.output()));
        QFile entry(s.autostartEntry());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        QVERIFY2(text.contains(QString("Exec=\"%1\"").arg(e2e::programPath())), qPrintable(text));
        QVERIFY(text.contains("X-GNOME-Autostart-enabled=true"));

        // The focus stays on the switch: the space bar turns it off again.
        run("xdotool", {"key", "space"});
        QVERIFY(waitFor([&] { return !QFile::exists(s.autostartEntry()); }, 3000));
        QCOMPARE(s.program.stop(SIGTERM), 0);
    }

    // A screen reader or voice control changes the theme, the edge and start at login through
    // the accessibility bus alone: each control is announced as what it is, its action does what
    // a click does, and it then reports the new state.
    void theAccessibilityBusChangesThemeEdgeAndStartAtLogin() {
        Session s;
        QVERIFY2(s.open(), qPrintable(s.program.output()));
        auto checked = [](const Control& c) {
            return describeControl(c, 3).value("states").toArray().contains("checked");
        };
        const Control dark{"Tmavý", "radio button", "Nastavení"};
        const Control light{"Světlý", "radio button", "Nastavení"};
        QVERIFY2(checked(dark), "the dark theme is not announced as the chosen one");
        QVERIFY(!checked(light));
        QVERIFY(press(light));
        QVERIFY2(waitFor([&] { return s.stored().value("theme", "") == "light"; }, 3000),
                 qPrintable(s.program.output()));
        QVERIFY(waitFor([&] { return checked(light); }, 3000));
        QVERIFY(!checked(dark));

        const Control top{"Nahoře", "radio button", "Nastavení"};
        const Control bottom{"Dole", "radio button", "Nastavení"};
        QVERIFY(checked(top));
        QVERIFY(press(bottom));
        QVERIFY2(waitFor(
                     [] {
                         auto g = mapped("Stintbar", 100);
                         return g && g->y + g->height == kScreenHeight;
                     },
                     3000),
                 qPrintable(s.program.output()));
        QVERIFY(waitFor([&] { return checked(bottom); }, 3000));
        QVERIFY(!checked(top));

        const Control autostart{"Spouštět po přihlášení", "check box", "Nastavení"};
        QVERIFY(!checked(autostart));
        QVERIFY(press(autostart));
        QVERIFY2(waitFor([&] { return QFile::exists(s.autostartEntry()); }, 3000),
                 qPrintable(s.program.output()));
        QVERIFY(waitFor([&] { return checked(autostart); }, 3000));
        QVERIFY(press(autostart));
        QVERIFY(waitFor([&] { return !QFile::exists(s.autostartEntry()); }, 3000));
        QVERIFY(waitFor([&] { return !checked(autostart); }, 3000));
        QCOMPARE(s.program.stop(SIGTERM), 0);
    }

    // The display list is one group of radio buttons: Tab reaches the chosen one, Down chooses
    // the next, Up the one before.
    void theDisplayListIsARadioGroup() {
        Session s;
        QVERIFY2(s.open(), qPrintable(s.program.output()));
        auto checked = [](const Control& c) {
            return describeControl(c, 3).value("states").toArray().contains("checked");
        };
        const Control automatic{"Hlavní displej (automaticky)", "radio button", "Nastavení"};
        const Control display{"Displej 1 · ", "radio button", "Nastavení", true};
        QVERIFY(checked(automatic));
        QVERIFY(!checked(display));
        QStringList keys;
        for (int i = 0; i < kAuto; ++i) keys << "Tab";
        keys << "Down";
        run("xdotool", QStringList{"key", "--delay", "60"} + keys);
        QVERIFY2(
            waitFor([&] { return s.stored().value("preferredDisplay", json()).is_string(); }, 3000),
            qPrintable(s.program.output()));
        QVERIFY(waitFor([&] { return checked(display); }, 3000));
        QVERIFY(!checked(automatic));
        run("xdotool", {"key", "Up"});
        QVERIFY(
            waitFor([&] { return s.stored().value("preferredDisplay", json()).is_null(); }, 3000));
        QVERIFY(waitFor([&] { return checked(automatic); }, 3000));
        QCOMPARE(s.program.stop(SIGTERM), 0);
    }

    // The idle threshold is a spin button that says its value with the unit and its range;
    // the arrow keys and a screen reader's value both change the setting.
    void theIdleThresholdIsASpinButton() {
        Session s;
        QVERIFY2(s.open(), qPrintable(s.program.output()));
        const Control idle{"Práh nečinnosti", "spin button", "Nastavení"};
        const QJsonObject shown = describeControl(idle, 5);
        QCOMPARE(shown.value("value").toDouble(), 20.0);
        QCOMPARE(shown.value("text").toString(), QString("20 min"));
        QCOMPARE(shown.value("range").toArray(), QJsonArray({1.0, 240.0}));
        QStringList keys;
        for (int i = 0; i < kIdle; ++i) keys << "Tab";
        keys << "Up"
             << "Up";
        run("xdotool", QStringList{"key", "--delay", "60"} + keys);
        QVERIFY2(waitFor([&] { return s.stored().value("idleThresholdMin", 0.0) == 22.0; }, 3000),
                 qPrintable(s.program.output()));
        QVERIFY(setControlValue(idle, 500));
        QVERIFY(waitFor([&] { return s.stored().value("idleThresholdMin", 0.0) == 240.0; }, 3000));
        QCOMPARE(s.program.stop(SIGTERM), 0);
    }

    void screenshotsInBothThemes_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void screenshotsInBothThemes() {
        QFETCH(QString, theme);
        Session s;
        QVERIFY2(s.open(json{{"theme", theme.toStdString()},
                             {"appFields", json::array({{{"field", "tno"}, {"show", true}},
                                                        {{"field", "project"}, {"show", true}},
                                                        {{"field", "requirement"}, {"show", true}},
                                                        {{"field", "task"}, {"show", false}}})}}),
                 qPrintable(s.program.output()));
        QThread::msleep(400);
        const QImage shot = shoot(s.settingsId, "settings-" + theme);
        QVERIFY(!shot.isNull());
        QCOMPARE(shot.width(), 460 * programScale());
        QVERIFY(pixelsNear(shot, views::Theme::named(theme.toStdString()).accent) > 20);
        QCOMPARE(s.program.stop(SIGTERM), 0);
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], tray::kTrayHost) == 0) return tray::runTrayHost();
    QCoreApplication app(argc, argv);
    TestSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestSettings.moc"
