// The real program's tray and presence reports: it starts without a system tray, docks its icon
// once a tray appears, its menu opens windows and pauses tracking once, and "Konec" ends it with
// code 0 while a dialog window is open; the strip's store hears "idle-secs" then "away-secs" once
// a second.
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "E2e.h"

using namespace stintbar::e2e;

namespace {

const char* const kTrayHost = "--tray-host";
constexpr int kTrayX = 1600;
constexpr int kTrayY = 1000;

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

// A minimal system tray (the freedesktop tray protocol over XEmbed): owns the tray selection,
// announces itself, and docks every icon window that asks into its own window.
int runTrayHost() {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) return 1;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
    xcb_screen_t* screen = it.data;

    const std::string selectionName = "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber);
    const xcb_atom_t selection = atom(c, selectionName.c_str());
    const xcb_atom_t opcode = atom(c, "_NET_SYSTEM_TRAY_OPCODE");
    const xcb_atom_t manager = atom(c, "MANAGER");

    const xcb_window_t tray = xcb_generate_id(c);
    const uint32_t values[] = {screen->white_pixel, 1,
                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, tray, screen->root, kTrayX, kTrayY, 200, 48, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, tray, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 9,
                        "test-tray");
    xcb_map_window(c, tray);
    xcb_set_selection_owner(c, tray, selection, XCB_CURRENT_TIME);

    xcb_client_message_event_t announce{};
    announce.response_type = XCB_CLIENT_MESSAGE;
    announce.format = 32;
    announce.window = screen->root;
    announce.type = manager;
    announce.data.data32[0] = XCB_CURRENT_TIME;
    announce.data.data32[1] = selection;
    announce.data.data32[2] = tray;
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&announce));
    xcb_flush(c);
    std::printf("tray ready\n");
    std::fflush(stdout);

    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            // Opcode 0 is the request to dock; the icon's window is in the third field.
            if (message->type == opcode && message->data.data32[1] == 0) {
                const xcb_window_t icon = message->data.data32[2];
                xcb_reparent_window(c, icon, tray, 0, 0);
                const uint32_t size[] = {48, 48};
                xcb_configure_window(c, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                     size);
                xcb_map_window(c, icon);
                xcb_flush(c);
                std::printf("docked %u\n", icon);
                std::fflush(stdout);
            }
        }
        std::free(event);
    }
    return 0;
}

void chooseFromTrayMenu(int downPresses) {
    run("xdotool", {"mousemove", QString::number(kTrayX + 24), QString::number(kTrayY + 24)});
    run("xdotool", {"click", "1"});
    QTest::qWait(600);  // the menu opens and grabs the keyboard
    QStringList keys;
    for (int i = 0; i < downPresses; ++i) keys << "Down";
    keys << "Return";
    run("xdotool", QStringList{"key", "--delay", "80"} + keys);
}

// The program logs every event a window receives, with milliseconds since its start.
const char* const kTraceEvents = "stintbar.events.info=true";

// Times (ms) at which the strip window received `event`, from the program's output.
QList<qint64> receivedByStrip(const QString& output, const QString& event) {
    QList<qint64> times;
    const QRegularExpression re("strip received " + QRegularExpression::escape(event) +
                                R"( at (\d+) ms)");
    for (auto it = re.globalMatch(output); it.hasNext();)
        times << it.next().captured(1).toLongLong();
    return times;
}

// `width` 0: any width (the settings window is sized to its content).
bool mappedWindow(const QString& title, int width) {
    for (const QString& id : windowsNamed(title, true)) {
        auto g = geometry(id);
        if (g && g->mapped && (width == 0 || g->width == width)) return true;
    }
    return false;
}

}  // namespace

class TestTrayMenu : public QObject {
    Q_OBJECT
private slots:
    void trayAppearsLaterAndItsMenuWorks() {
        Program program;
        program.setEnvironment("QT_LOGGING_RULES", kTraceEvents);
        QVERIFY2(program.start(), qPrintable(program.output()));
        // The output arrives through this process's event loop.
        QVERIFY2(QTest::qWaitFor([&] { return program.output().contains("no system tray"); }, 5000),
                 qPrintable(program.output()));

        QProcess tray;
        tray.start(QCoreApplication::applicationFilePath(), {kTrayHost});
        QByteArray trayOutput;
        QVERIFY2(waitFor(
                     [&] {
                         tray.waitForReadyRead(50);
                         trayOutput += tray.readAllStandardOutput();
                         return trayOutput.contains("docked");
                     },
                     10000),
                 qPrintable(QString::fromUtf8(trayOutput) + program.output()));
        QVERIFY(program.running());

        // "Otevřít aplikaci" (first entry) and "Nastavení" (fifth) show their windows.
        chooseFromTrayMenu(1);
        QVERIFY2(waitFor([] { return mappedWindow(mainWindowTitle(), 900); }, 5000),
                 qPrintable(program.output()));
        chooseFromTrayMenu(5);
        QVERIFY(waitFor([] { return mappedWindow("Nastavení", 0); }, 5000));

        // "Pauza / Pokračovat" (second) reaches the strip's store as one action.
        chooseFromTrayMenu(2);
        QVERIFY(QTest::qWaitFor(
            [&] { return !receivedByStrip(program.output(), "cs:action").isEmpty(); }, 5000));

        // "Konec" (sixth, after the separator) with the settings dialog still open.
        chooseFromTrayMenu(6);
        QVERIFY(QTest::qWaitFor([&] { return !program.running(); }, 10000));
        QCOMPARE(program.stop(), 0);

        // Tracking was paused exactly once: a second toggle would have resumed it.
        QCOMPARE(receivedByStrip(program.output(), "cs:action").size(), 1);
        const auto saved = program.stateFile();
        QVERIFY(saved);
        QCOMPARE(nlohmann::json::parse(*saved).value("paused", false), true);

        tray.kill();
        tray.waitForFinished();
    }

    void stripHearsIdleThenAwayEverySecond() {
        Program program;
        program.setEnvironment("QT_LOGGING_RULES", kTraceEvents);
        QVERIFY2(program.start(), qPrintable(program.output()));
        QVERIFY(QTest::qWaitFor(
            [&] { return receivedByStrip(program.output(), "away-secs").size() >= 6; }, 15000));
        QCOMPARE(program.stop(), 0);

        // In the order received: idle, away, idle, away, ... a round a second.
        const QString output = program.output();
        const QRegularExpression re(R"(strip received (idle-secs|away-secs) at (\d+) ms)");
        QStringList order;
        QList<qint64> rounds;
        for (auto it = re.globalMatch(output); it.hasNext();) {
            const auto m = it.next();
            order << m.captured(1);
            if (m.captured(1) == "idle-secs") rounds << m.captured(2).toLongLong();
        }
        QVERIFY2(rounds.size() >= 6, qPrintable(output));
        for (qsizetype i = 0; i < order.size(); ++i)
            QCOMPARE(order[i], QString(i % 2 == 0 ? "idle-secs" : "away-secs"));
        // One second of sleep between rounds. Delivery on a busy event loop may shift a single
        // round, so the rhythm is judged over all of them; a loaded machine may only stretch it.
        const double meanGap = double(rounds.last() - rounds.first()) / double(rounds.size() - 1);
        QVERIFY2(meanGap >= 950 && meanGap < 2000, qPrintable(QString::number(meanGap)));
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], kTrayHost) == 0) return runTrayHost();
    QCoreApplication app(argc, argv);
    TestTrayMenu test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestTrayMenu.moc"
