// The rounded windows of the real program (the main window, the settings, the panel) over a
// plain desktop, with or without a compositing manager (STINTBAR_E2E_COMPOSITOR=1): their
// corners show the desktop and no pixel there is darker than the desktop or the window's own
// colours (where nothing composites, a transparent corner was black). Without a compositor each
// is cut to its outline; with one it has no shape and is blended as before.
#include <QtTest>

#include <QImage>

#include <algorithm>
#include <cmath>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include "E2e.h"
#include "TrayHost.h"
#include "ui/core/TrackerState.h"
#include "ui/store/Persistence.h"
#include "ui/views/Theme.h"

using namespace stintbar;
using namespace stintbar::e2e;
using nlohmann::json;

namespace {

// The desktop's colour (a compositing manager may paint its own where the root has no picture).
const QColor kRootColour("#5c7a66");
QColor g_desktop;
constexpr int kRadius = 14;  // the views' --radius

std::string trackingState() {
    core::TrackedRequest r;
    r.id = "id-T48213";
    r.tno = "T48213";
    r.project = "Kartex";
    r.desc = "Import objednávek z ERP";
    r.task = "Analýza";
    r.held = 6120;
    r.status = core::RequestStatus::Active;
    r.days = {{QDate::currentDate().toString(Qt::ISODate).toStdString(), 1}};
    core::TrackerState s;
    s.requests = {r};
    return core::toJson(s).dump();
}

double lightness(const QColor& c) {
    return 0.2126 * c.red() + 0.7152 * c.green() + 0.0722 * c.blue();
}

bool nearColour(const QColor& a, const QColor& b) {
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) <= 6;
}

// Whether the X window has a bounding shape of its own.
bool shaped(const QString& id) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    bool out = false;
    if (!xcb_connection_has_error(c)) {
        const auto window = static_cast<xcb_window_t>(id.toULong());
        if (auto* reply =
                xcb_shape_query_extents_reply(c, xcb_shape_query_extents(c, window), nullptr)) {
            out = reply->bounding_shaped != 0;
            free(reply);
        }
    }
    xcb_disconnect(c);
    return out;
}

QRect rectOf(const QString& id) {
    auto g = geometry(id);
    return g ? QRect(g->x, g->y, g->width, g->height) : QRect();
}

bool moveWindow(const QString& id, QPoint to) {
    run("xdotool", {"windowmove", "--sync", id, QString::number(to.x()), QString::number(to.y())});
    return waitFor([&] { return rectOf(id).topLeft() == to; }, 5000);
}

QString mainWindowId() {
    const QString ids = run("xdotool", {"search", "--onlyvisible", "--name", "^Stintbar "});
    for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
        if (auto g = geometry(id); g && g->mapped && g->width == 900 * programScale()) return id;
    }
    return {};
}

QString panelId() {
    for (const QString& id : windowsNamed("panel", true)) {
        if (auto g = geometry(id); g && g->mapped) return id;
    }
    return {};
}

struct Checked {
    QString name;
    QString id;
    bool topRound;
    bool bottomRound;
};

// What is wrong with one corner of a window in the shot, or nothing: the corner pixel is the
// desktop's, every pixel between the corner and the outline's arc is at least as light as the
// darkest of the desktop, the window's colour and its border, and a pixel inside along the edge
// is the window's.
QString cornerFault(const QImage& shot, const QRect& window, bool left, bool top, bool round,
                    const views::Theme& theme) {
    const int s = programScale();
    const int r = kRadius * s;
    const double floor =
        std::min({lightness(g_desktop), lightness(theme.surfaceSolid), lightness(theme.border2)}) -
        4;
    const int x0 = left ? window.left() : window.right() - r + 1;
    const int y0 = top ? window.top() : window.bottom() - r + 1;
    const QPoint corner(left ? window.left() : window.right(),
                        top ? window.top() : window.bottom());
    const QColor atCorner = shot.pixelColor(corner);
    if (round != nearColour(atCorner, g_desktop))
        return QString("corner pixel %1 at %2,%3")
            .arg(atCorner.name())
            .arg(corner.x())
            .arg(corner.y());
    // The centre of the corner's quarter circle, in pixel centres.
    const QPointF centre(left ? window.left() + r : window.right() + 1 - r,
                         top ? window.top() + r : window.bottom() + 1 - r);
    for (int y = y0; y < y0 + r; ++y) {
        for (int x = x0; x < x0 + r; ++x) {
            const QPointF d = QPointF(x + 0.5, y + 0.5) - centre;
            // Inside the border the window's own controls (a focus ring) may be darker.
            if (round && std::hypot(d.x(), d.y()) < r - 1.0 * s) continue;
            if (!round && (std::abs(x - corner.x()) > 2 * s || std::abs(y - corner.y()) > 2 * s))
                continue;
            const QColor c = shot.pixelColor(x, y);
            if (lightness(c) < floor)
                return QString("%1 at %2,%3 darker than desktop and window")
                    .arg(c.name())
                    .arg(x)
                    .arg(y);
        }
    }
    // Along the edge, 3 radii in: the window itself, not the desktop.
    const QPoint inside(left ? window.left() + 3 * r : window.right() - 3 * r,
                        top ? window.top() + 3 * s : window.bottom() - 3 * s);
    if (nearColour(shot.pixelColor(inside), g_desktop)) return QString("no window at its edge");
    return {};
}

}  // namespace

class TestCorners : public QObject {
    Q_OBJECT
private slots:
    void roundCornersShowTheDesktop_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void roundCornersShowTheDesktop() {
        QFETCH(QString, theme);
        QVERIFY(waitFor([] { return compositorRunning() == composited(); }, 10000));
        run("xsetroot", {"-solid", kRootColour.name()});
        const int s = programScale();
        // Where no window lies: the bottom left corner of the screen.
        g_desktop = screenshot("corners-desktop").pixelColor(20 * s, 1060 * s);
        if (!composited()) QCOMPARE(g_desktop, kRootColour);
        run("xdotool", {"mousemove", QString::number(960 * s), QString::number(1000 * s)});
        Program program;
        program.setStorageValue(store::kStateKey, trackingState());
        program.setStorageValue("cs:settings", json({{"theme", theme.toStdString()}}).dump());
        QVERIFY2(program.start(), qPrintable(program.output()));

        // A second start without links shows the main window; the tray opens the settings.
        QProcess second;
        second.setProcessEnvironment(program.environment());
        second.start(programPath(), {});
        QVERIFY(second.waitForFinished(10000));
        QString mainId;
        QVERIFY(waitFor([&] { return !(mainId = mainWindowId()).isEmpty(); }, 10000));
        QProcess tray;
        QVERIFY(tray::startTray(tray, QCoreApplication::applicationFilePath()));
        bool shown = false;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
            tray::choose(tray::kSettingsEntry);
            shown = waitFor([] { return !windowsNamed("Nastavení", true).isEmpty(); }, 4000);
        }
        QVERIFY(shown);
        const QString settingsId = windowsNamed("Nastavení", true).first();
        // Apart, below the panel's place and clear of the tray's icon.
        QVERIFY(moveWindow(mainId, QPoint(60, 330) * s));
        QVERIFY(moveWindow(settingsId, QPoint(1100, 330) * s));

        // The panel, held open by the pointer resting on its card.
        QString stripHotspot = windowsNamed("hotspot", true).value(0);
        QVERIFY(!stripHotspot.isEmpty());
        const QRect band = rectOf(stripHotspot);
        run("xdotool",
            {"mousemove", QString::number(band.x() + 10 * s), QString::number(band.y() + 1)});
        QString panel;
        QVERIFY(waitFor([&] { return !(panel = panelId()).isEmpty(); }, 5000));
        const QRect card = rectOf(panel);
        run("xdotool", {"mousemove", QString::number(card.center().x()),
                        QString::number(card.top() + 50 * s)});

        const std::vector<Checked> windows = {
            // Its rows' area paints the bottom corners square over the window's rounded
            // background; cut to the outline they are round.
            {"the main window", mainId, true, !composited()},
            {"the settings", settingsId, true, true},
            {"the panel", panel, false, true},
        };
        const views::Theme& look = views::Theme::named(theme.toStdString());
        // Once every window has settled (its slide, its first paint): two shots with the same
        // corners (the running time changes elsewhere).
        const auto corners = [&](const QImage& image) {
            std::vector<QImage> out;
            for (const Checked& w : windows) {
                const QRect r = rectOf(w.id);
                const int side = 3 * kRadius * s;
                for (QPoint at : {r.topLeft(), QPoint(r.right() + 1 - side, r.top()),
                                  QPoint(r.left(), r.bottom() + 1 - side),
                                  QPoint(r.right() + 1 - side, r.bottom() + 1 - side)})
                    out.push_back(image.copy(QRect(at, QSize(side, side))));
            }
            return out;
        };
        QImage shot;
        std::vector<QImage> previous;
        QVERIFY(waitFor(
            [&] {
                shot = screenshot("corners-" + theme);
                auto now = corners(shot);
                const bool settled = now == previous;
                previous = std::move(now);
                return settled;
            },
            20000));
        for (const Checked& w : windows) {
            const QRect r = rectOf(w.id);
            for (bool top : {true, false}) {
                for (bool left : {true, false}) {
                    const QString fault =
                        cornerFault(shot, r, left, top, top ? w.topRound : w.bottomRound, look);
                    QVERIFY2(fault.isEmpty(), qPrintable(QString("%1, %2 %3 corner: %4")
                                                             .arg(w.name, top ? "top" : "bottom",
                                                                  left ? "left" : "right", fault)));
                }
            }
            // Cut to its outline only where nothing blends it over the desktop.
            QCOMPARE(shaped(w.id), !composited());
        }
        QCOMPARE(program.stop(SIGTERM), 0);
        tray.kill();
        tray.waitForFinished();
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], tray::kTrayHost) == 0) return tray::runTrayHost();
    QCoreApplication app(argc, argv);
    TestCorners test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestCorners.moc"
