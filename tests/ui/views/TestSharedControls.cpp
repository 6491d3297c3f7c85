// The shared controls as a user meets them: the split button's two parts, the warning banner's
// button, the dialog overlay closing on a click beside the dialog, and the Kartex button opening
// a request or copying its reference.
#include <QtTest>

#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "BuildConfig.h"
#include "support/FakeBridge.h"
#include "ui/views/widgets/DialogFrame.h"
#include "ui/views/widgets/RequestLinkButton.h"
#include "ui/views/widgets/SplitButton.h"
#include "ui/views/widgets/WarningBanner.h"

using namespace stintbar;
using views::Theme;

// Drives four small widgets with synthetic mouse events and compares their texts, sizes and the
// effects of each click. Qt Test runs every private slot as a test, except that a slot ending in
// `_data` only fills the table for its namesake, which then runs once per row and reads the row
// with QFETCH. Each test builds its own widgets and hands them lambdas that count or record calls,
// so the counters show whether a click reached the owner. The one thing outside these locals is
// the system clipboard, which the last test overwrites.
class TestSharedControls : public QObject {
    Q_OBJECT
private slots:
    void splitButtonCallsEachPartsAction() {
        QStringList calls;
        views::SplitButton::Options o;
        o.mainText = QStringLiteral("Aktivovat");
        o.mainTooltip = QStringLiteral("Aktivovat — vrátit mezi aktivní");
        o.soloTooltip = QStringLiteral("Aktivovat jen tento — pozastavit všechny ostatní aktivní");
        o.tone = views::SplitButton::Tone::Muted;
        o.height = 26;
        // Both lambdas write to the same list by reference, so `calls` is declared before the
        // button and outlives it.
        views::SplitButton split(
            o, [&] { calls << "activate"; }, [&] { calls << "soloActivate"; }, Theme::dark());
        QCOMPARE(split.soloButton()->text(), QString("!"));
        QCOMPARE(split.mainButton()->height(), 26);
        QCOMPARE(split.soloButton()->height(), 26);
        QCOMPARE(split.soloButton()->width(), 17);
        QCOMPARE(split.mainButton()->toolTip(), o.mainTooltip);
        QCOMPARE(split.soloButton()->toolTip(), o.soloTooltip);
        QTest::mouseClick(split.mainButton(), Qt::LeftButton);
        QTest::mouseClick(split.soloButton(), Qt::LeftButton);
        // One comparison covers both clicks: an action that ran twice, or a click that ran both
        // actions, would make the list longer than two.
        QCOMPARE(calls, QStringList({"activate", "soloActivate"}));
    }

    // `button` is the expected outcome. The last two rows each take away one of the two
    // conditions, so a button needs both a label and an action.
    void warningBannerButton_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("withAction");
        QTest::addColumn<bool>("button");
        QTest::newRow("label and action") << "Přihlásit se" << true << true;
        QTest::newRow("no label") << "" << true << false;
        QTest::newRow("no action") << "Přihlásit se" << false << false;
    }
    void warningBannerButton() {
        QFETCH(QString, label);
        QFETCH(bool, withAction);
        QFETCH(bool, button);
        int pressed = 0;
        views::WarningBanner::Options o;
        o.title = QStringLiteral("Nejsi přihlášen(a)");
        o.text = QStringLiteral("Požadavky lze přidávat až po přihlášení přes Google.");
        o.actionLabel = label;
        o.actionTooltip = QStringLiteral("Otevře přihlášení přes Google v prohlížeči");
        if (withAction) o.action = [&] { ++pressed; };
        views::WarningBanner banner(o, Theme::dark());
        // A child of a hidden widget is never visible, so without show() the check that the error
        // label is hidden would pass whatever the banner did.
        banner.show();
        QCOMPARE(banner.findChild<QLabel*>("warningTitle")->text(), o.title);
        QVERIFY(!banner.findChild<QLabel*>("warningError")->isVisible());
        QCOMPARE(banner.actionButton() != nullptr, button);
        // The search by type finds a button that exists in the banner even if the accessor did not
        // return it.
        QCOMPARE(banner.findChild<QPushButton*>() != nullptr, button);
        // Rows without a button stop here, because everything below dereferences actionButton().
        if (!button) return;
        QCOMPARE(banner.actionButton()->toolTip(), o.actionTooltip);
        QTest::mouseClick(banner.actionButton(), Qt::LeftButton);
        QCOMPARE(pressed, 1);

        // Busy: the button rests; the failure shows under the text.
        banner.setBusy(true);
        banner.setActionLabel(QStringLiteral("Přihlašuji…"));
        // The count stays at 1 from the earlier click: a disabled button swallows the press, even
        // after its label was changed.
        QTest::mouseClick(banner.actionButton(), Qt::LeftButton);
        QCOMPARE(pressed, 1);
        QVERIFY(!banner.actionButton()->isEnabled());
        banner.setBusy(false);
        banner.setError(QStringLiteral("Google odmítl přihlášení: access_denied"));
        auto* error = banner.findChild<QLabel*>("warningError");
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), QString("Google odmítl přihlášení: access_denied"));
        QCOMPARE(error->palette().color(QPalette::WindowText), Theme::dark().danger);
        QVERIFY(banner.actionButton()->isEnabled());
    }

    // `target` picks the branch of the if chain in the test. "drag" is not compared by name but
    // falls into the final else, as would any new name added here without a branch.
    void overlayClosesOnAClickBesideTheDialogOnly_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("closes");
        QTest::newRow("on the layer") << "layer" << true;
        QTest::newRow("inside the box") << "box" << false;
        QTest::newRow("on the content") << "label" << false;
        QTest::newRow("on a button inside") << "button" << false;
        QTest::newRow("press inside, release outside") << "drag" << false;
    }
    void overlayClosesOnAClickBesideTheDialogOnly() {
        QFETCH(QString, target);
        QFETCH(bool, closes);
        QWidget window;
        window.resize(800, 600);
        // The button covers x 5 to 64 and y 5 to 34, which includes the point (20, 20) that the
        // "layer" row clicks.
        auto* underneath = new QPushButton(QStringLiteral("pod"), &window);
        underneath->setGeometry(5, 5, 60, 30);
        int closed = 0;
        auto* frame = new views::DialogFrame(
            views::DialogFrame::Mode::Overlay, 440, [&] { ++closed; }, Theme::dark(), &window);
        auto* label = new QLabel(QStringLiteral("Obsah"));
        label->setFixedHeight(200);
        auto* inner = new QPushButton(QStringLiteral("OK"));
        frame->content()->addWidget(label);
        frame->content()->addWidget(inner);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Waits until the layer fills the window. From then on layer and window coordinates agree,
        // which the positions below rely on.
        QTRY_COMPARE(frame->geometry(), window.rect());
        QWidget* box = frame->box();
        QCOMPARE(box->width(), 440);
        // (800 - 440) / 2 = 180, so the box starts well to the right of the click at x = 20.
        QCOMPARE(box->x(), (800 - 440) / 2);

        bool underneathClicked = false;
        connect(underneath, &QPushButton::clicked, [&] { underneathClicked = true; });
        if (target == "layer") {
            QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(20, 20));
        } else if (target == "box") {
            // With a width of 440 this is (437, 3), still inside the box but close to its corner.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 3, 3));
        } else if (target == "label") {
            QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
        } else if (target == "button") {
            QTest::mouseClick(inner, Qt::LeftButton, {}, inner->rect().center());
        } else {
            // The press lands in the middle of the box and the release 30 px above and left of it,
            // over the layer. The dialog must stay open, so a release outside is not enough to
            // close it.
            QTest::mousePress(box, Qt::LeftButton, {}, box->rect().center());
            QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(-30, -30));
        }
        // An exact count also catches a callback that runs twice for one click.
        QCOMPARE(closed, closes ? 1 : 0);
        QVERIFY(!underneathClicked);

        // The layer follows its window and keeps the box within 94 % of its width.
        window.resize(400, 300);
        QTRY_COMPARE(frame->geometry(), QRect(0, 0, 400, 300));
        // A window of 400 px cannot hold the requested 440. The expected 360 leaves 40 px beside
        // the box and stays under the 376 that 94 % would allow.
        QCOMPARE(box->width(), 360);
        // 264 is 88 % of the window's 300 px height.
        QVERIFY(box->height() <= 264);
    }

    void headerCloseButtonAndWindowModeHeight() {
        int closed = 0;
        views::DialogFrame frame(
            views::DialogFrame::Mode::Window, 440, [&] { ++closed; }, Theme::dark());
        auto* header = new views::DialogHeader(
            QStringLiteral("Odeslat čas"), [&frame] { frame.close(); }, Theme::dark());
        frame.content()->addWidget(header);
        QCOMPARE(header->closeButton()->text(), QString("✕"));
        // The click travels through the header's lambda to frame.close(), which in turn must run
        // the frame's own callback. The frame has not been shown yet, so this has to work for a
        // hidden one too.
        QTest::mouseClick(header->closeButton(), Qt::LeftButton);
        QCOMPARE(closed, 1);

        frame.show();
        QCOMPARE(frame.width(), 440);
        const QScreen* screen = frame.screen();
        // The product is truncated, not rounded: 1080 px of available height gives 993.6 and so a
        // limit of 993.
        QCOMPARE(frame.maximumHeight(),
                 static_cast<int>(screen->availableGeometry().height() * 0.92));
        // Without a screen to measure, the limit falls back to a fixed 760.
        QCOMPARE(views::DialogFrame::windowMaxHeight(nullptr), 760);
    }

    void requestLinkOpensOrCopies() {
        testing::FakeBridge host("panel");
        host.commands["open_request"] = [](const nlohmann::json&) {
            return bridge::CommandResult::success();
        };
        views::RequestLinkButton::Options o;
        o.size = 20;
        o.tooltip = QStringLiteral(
            "Otevřít požadavek v Kartexu (prostřední tlačítko: zkopírovat "
            "odkaz)");
        views::RequestLinkButton link(host, QStringLiteral("T12345"), o, Theme::dark());
        QCOMPARE(link.size(), QSize(20, 20));
        QCOMPARE(link.toolTip(), o.tooltip);

        // Known text is put in first, so a reference left over from an earlier copy cannot make
        // the comparison pass.
        QGuiApplication::clipboard()->setText(QStringLiteral("předtím"));
        QTest::mouseClick(&link, Qt::MiddleButton);
        // The number stands before the colon and again right after the base address. Nothing is
        // inserted between address and number, so the base must end with its own separator.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("T12345:\n\n") +
                                                           QString::fromUtf8(build::kKartexWebUrl) +
                                                           QStringLiteral("T12345"));
        // Copying stays local: the middle click sends no command over the bridge.
        QVERIFY(host.calls.empty());

        QTest::mouseClick(&link, Qt::LeftButton);
        // The size is checked first because QCOMPARE leaves the test on failure, which keeps
        // calls[0] from being read on an empty list.
        QCOMPARE(host.calls.size(), std::size_t(1));
        QCOMPARE(host.calls[0].first, "open_request");
        QCOMPARE(host.calls[0].second, nlohmann::json({{"tno", "T12345"}}));
        QCOMPARE(views::requestReference("T7", "https://kartex.firma.cz/pozadavek/"),
                 QString("T7:\n\nhttps://kartex.firma.cz/pozadavek/T7"));
    }
};

QTEST_MAIN(TestSharedControls)
#include "TestSharedControls.moc"
