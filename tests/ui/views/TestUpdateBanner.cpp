// The update offer and its banner: found at start, kept across checks that find nothing,
// installed with a failure that stays on the offer and in the log, dismissed until found again;
// an update of the system's package manager offered with nothing to install, and once.
#include <QtTest>

#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <qcorosignal.h>

#include "support/FakeBridge.h"
#include "ui/views/widgets/UpdateBanner.h"

using namespace stintbar;
using namespace std::chrono_literals;
using views::UpdateOfferModel;

// Gives a test control over when an install ends: the install coroutine stays suspended until
// opened() is emitted. The signal needs moc, hence the .moc include at the end.
class Gate : public QObject {
    Q_OBJECT
signals:
    void opened();
};

namespace {

// What the checks find, one entry per check (the last one repeats), and how installs end.
struct Script {
    std::vector<std::optional<std::string>> found;
    int checks = 0;
    int installs = 0;
    Gate gate;
    std::string failure = "Podpis balíčku nesouhlasí.";
    bool packaged = false;  // the system's package manager installed the program
};

// Runs at once up to the co_await, so installs is already counted when the call returns. There is
// no successful end: each opening of the gate leads to the throw.
QCoro::Task<> install(Script* s) {
    ++s->installs;
    co_await qCoro(&s->gate, &Gate::opened);
    throw bridge::UpdaterError(s->failure);
}

QCoro::Task<std::optional<update::UpdateOffer>> check(Script* s) {
    const auto& version = s->found[std::min<std::size_t>(s->checks, s->found.size() - 1)];
    ++s->checks;
    if (!version) co_return std::nullopt;
    if (s->packaged) co_return update::UpdateOffer{*version, {}, {}, std::string("stintbar")};
    co_return update::UpdateOffer{*version, [s] { return install(s); }};
}

QString plainText(QLabel* label) {
    QTextDocument doc;
    doc.setHtml(label->text());
    return doc.toPlainText();
}

struct Panel {
    testing::FakeBridge host{"panel"};
    Script script;
    std::unique_ptr<UpdateOfferModel> model;
    QWidget view;
    views::UpdateBanner* banner = nullptr;
    Panel(std::vector<std::optional<std::string>> found,
          std::optional<std::chrono::milliseconds> interval = std::nullopt, bool packaged = false) {
        script.found = std::move(found);
        script.packaged = packaged;
        model = std::make_unique<UpdateOfferModel>(
            host, [this] { return check(&script); }, interval);
        banner = new views::UpdateBanner(*model, views::Theme::dark(), &view);
        view.show();
    }
    QPushButton* apply() { return banner->findChild<QPushButton*>("updateApply"); }
    QPushButton* later() { return banner->findChild<QPushButton*>("updateLater"); }
    QLabel* error() { return banner->findChild<QLabel*>("updateError"); }
};

}  // namespace

class TestUpdateBanner : public QObject {
    Q_OBJECT
private slots:
    void failedInstallStaysOnTheOffer() {
        Panel panel({"2.3.0"});
        QTRY_VERIFY(panel.banner->isVisible());
        QCOMPARE(plainText(panel.banner->findChild<QLabel*>("updateText")),
                 QString("Nová verze v2.3.0 je k dispozici"));
        QCOMPARE(panel.apply()->text(), QString("Aktualizovat a restartovat"));
        QCOMPARE(panel.later()->text(), QString("Později"));
        QVERIFY(!panel.error()->isVisible());

        // The click is handled before mouseClick() returns, so the busy state can be compared
        // without waiting.
        QTest::mouseClick(panel.apply(), Qt::LeftButton);
        QCOMPARE(panel.apply()->text(), QString("Aktualizuji…"));
        QVERIFY(!panel.apply()->isEnabled());
        QVERIFY(!panel.later()->isEnabled());
        // Called on the model directly, as a click on the disabled button would not reach it.
        panel.model->apply();  // a second apply while busy starts nothing
        QCOMPARE(panel.script.installs, 1);

        emit panel.script.gate.opened();
        QTRY_VERIFY(panel.error()->isVisible());
        QCOMPARE(panel.error()->text(), QString("Aktualizace selhala: Podpis balíčku nesouhlasí."));
        QVERIFY(panel.banner->isVisible());
        QVERIFY(panel.apply()->isEnabled());
        QCOMPARE(panel.apply()->text(), QString("Aktualizovat a restartovat"));
        QCOMPARE(panel.host.logs.size(), std::size_t(1));
        QCOMPARE(panel.host.logs[0].first, bridge::LogLevel::Error);
        QCOMPARE(panel.host.logs[0].second,
                 std::string("Aktualizace selhala: Podpis balíčku nesouhlasí."));

        // Trying again clears the old error while it runs.
        QTest::mouseClick(panel.apply(), Qt::LeftButton);
        // The gate does not remember its first opening, so this install waits for a new one.
        QCOMPARE(panel.script.installs, 2);
        QVERIFY(!panel.error()->isVisible());
        emit panel.script.gate.opened();
        QTRY_VERIFY(panel.error()->isVisible());
    }

    void keptAcrossEmptyChecksDismissedUntilFoundAgain() {
        // Found at start, then two checks that find nothing, then found for good.
        Panel panel({"2.3.0", std::nullopt, std::nullopt, "2.3.0"}, 5ms);
        QTRY_VERIFY(panel.banner->isVisible());
        // Check 1 found the offer and checks 2 and 3 found nothing. The count may already be past
        // 3, as the timer runs on.
        QTRY_VERIFY(panel.script.checks >= 3);
        QVERIFY(panel.banner->isVisible());
        QCOMPARE(panel.model->update()->version, std::string("2.3.0"));

        QTest::mouseClick(panel.later(), Qt::LeftButton);
        // Compared before the event loop runs again, so a later check cannot bring the offer back
        // in between.
        QVERIFY(!panel.banner->isVisible());
        QVERIFY(!panel.model->update());
        QTRY_VERIFY(panel.banner->isVisible());
        // Only the fourth entry can restore the offer, since the second and third are empty.
        QVERIFY(panel.script.checks >= 4);
    }

    // The user cannot install it from here: said once and put away, the same version stays away
    // through the later checks; a newer one is offered again.
    void aSystemPackageUpdateIsOfferedOnce() {
        Panel panel({"2.3.0"}, 5ms, true);
        QTRY_VERIFY(panel.banner->isVisible());
        QCOMPARE(plainText(panel.banner->findChild<QLabel*>("updateText")),
                 QString("Nová verze v2.3.0 je k dispozici – nainstaluj ji správcem balíčků"));
        QVERIFY(!panel.apply()->isVisible());
        QCOMPARE(panel.later()->text(), QString("Skrýt"));
        panel.model->apply();  // nothing to install
        QVERIFY(!panel.model->busy());
        QCOMPARE(panel.script.installs, 0);

        QTest::mouseClick(panel.later(), Qt::LeftButton);
        const int checksWhenDismissed = panel.script.checks;
        QTRY_VERIFY(panel.script.checks >= checksWhenDismissed + 5);
        QVERIFY(!panel.banner->isVisible());
        QVERIFY(!panel.model->update());

        panel.script.found = {"2.4.0"};
        QTRY_VERIFY(panel.banner->isVisible());
        QCOMPARE(panel.model->update()->version, std::string("2.4.0"));
    }

    void nothingFoundShowsNothing() {
        Panel panel({std::nullopt});
        // Waiting for the check first keeps the two negative checks below from passing merely
        // because nothing has run yet.
        QTRY_COMPARE(panel.script.checks, 1);
        QVERIFY(!panel.banner->isVisible());
        QVERIFY(!panel.model->update());
    }
};

QTEST_MAIN(TestUpdateBanner)
#include "TestUpdateBanner.moc"
