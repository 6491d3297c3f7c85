// The strip of the real program with four requests whose descriptions are 120 Czech characters
// long: it fits the display (1,920 px wide, or STINTBAR_E2E_SCREEN such as 1366x768), the time and
// the hotspot stay on it, and resting the pointer on the hotspot opens the panel.
#include <QtTest>

#include "E2e.h"
#include "ui/core/TrackerState.h"
#include "ui/store/Persistence.h"

using namespace stintbar;
using namespace stintbar::e2e;

namespace {

constexpr int kMargin = 16;

std::string fourLongRequests() {
    const QString desc = QString::fromUtf8(
        "Úprava importu objednávek z ERP do Kartexu včetně kontroly duplicit, převodu měn, "
        "zaokrouhlení cen a hlášení chyb týmům.");
    std::vector<core::TrackedRequest> requests;
    for (int i = 0; i < 4; ++i) {
        core::TrackedRequest r;
        r.id = "id-" + std::to_string(i);
        r.tno = "T4800" + std::to_string(i);
        r.project = "Zákaznický portál";
        r.desc = (QString::number(i + 1) + desc.mid(1)).toStdString();
        r.task = "Vývoj";
        r.held = 900.0 * (i + 1);
        r.days = {{QDate::currentDate().toString(Qt::ISODate).toStdString(), 1}};
        requests.push_back(r);
    }
    core::TrackerState s;
    s.requests = std::move(requests);
    return core::toJson(s).dump();
}

std::optional<Geometry> mapped(const QString& title, int maxHeight) {
    for (const QString& id : windowsNamed(title, true)) {
        auto g = geometry(id);
        if (g && g->mapped && g->height < maxHeight) return g;
    }
    return std::nullopt;
}

}  // namespace

class TestStripFit : public QObject {
    Q_OBJECT
private slots:
    void fourLongRequestsFitAndThePanelOpens() {
        const QSize screen = screenSize();
        QVERIFY(screen.width() > 0);
        QCOMPARE(QString::fromUtf8("Úprava importu objednávek z ERP do Kartexu včetně kontroly "
                                   "duplicit, převodu měn, zaokrouhlení cen a hlášení chyb týmům.")
                     .size(),
                 120);
        Program program;
        program.setStorageValue(store::kStateKey, fourLongRequests());
        QVERIFY2(program.start(), qPrintable(program.output()));

        // Within the display less its margins, centred, and wider than an empty strip: the
        // requests are there, their names cut.
        const auto fits = [&] {
            auto s = mapped("Stintbar", 100);
            return s && s->width > 400 && s->x >= kMargin &&
                   s->x + s->width <= screen.width() - kMargin && s->y == 0;
        };
        QVERIFY2(waitFor(fits, 10000), qPrintable(program.output()));
        const Geometry strip = *mapped("Stintbar", 100);
        qInfo("strip at x %d, %d px wide on a %d px display", strip.x, strip.width, screen.width());
        // The hotspot over the time, which is the strip's first group.
        QVERIFY(waitFor(
            [&] {
                auto h = mapped("hotspot", 100);
                return h && h->x == strip.x + 8 && h->y == 0 && h->width >= 40 &&
                       h->x + h->width < strip.x + strip.width;
            },
            5000));
        const Geometry band = *mapped("hotspot", 100);
        QVERIFY(band.x >= 0 && band.x + band.width <= screen.width());

        run("xdotool", {"mousemove", QString::number(band.x + 10), "1"});
        QVERIFY2(waitFor([] { return mapped("panel", 2000).has_value(); }, 5000),
                 qPrintable(program.output()));
        QCOMPARE(program.stop(SIGTERM), 0);
        run("xdotool", {"mousemove", QString::number(screen.width() / 2), "600"});
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TestStripFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestStripFit.moc"
