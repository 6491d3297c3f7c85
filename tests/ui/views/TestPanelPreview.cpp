// The preview: shown for a window without a known label; the card drops over the strip while
// the pointer is on the band or the card is pinned; "+" opens the add dialog over it; run on its
// own it owns a state kept away from the user's data and uses no host.
#include <QtTest>

#include <QAbstractButton>
#include <QLabel>

#include "support/TestHost.h"
#include "ui/UiInstance.h"
#include "ui/views/ViewRouter.h"
#include "ui/views/panel/PreviewHost.h"
#include "ui/views/panel/PreviewView.h"

using namespace stintbar;

namespace {

void enter(QWidget* w) {
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(w, &event);
}
void leave(QWidget* w) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(w, &event);
}

}  // namespace

class TestPanelPreview : public QObject {
    Q_OBJECT
private slots:
    void unknownLabelsShowThePreviewAsAMirror_data() {
        QTest::addColumn<QString>("label");
        QTest::newRow("foo") << "foo";
        QTest::newRow("empty") << "";
    }
    void unknownLabelsShowThePreviewAsAMirror() {
        QFETCH(QString, label);
        testing::TestHost host;
        host.shell.createWindows();
        ui::UiInstance instance(host.bridge(label.toStdString()));
        instance.start();
        // The bridge has no window of that label: the view is made on a surface of the test's.
        QWidget surface;
        QWidget* view = views::ViewRouter::createView(
            label.toStdString(),
            {host.bridge(label.toStdString()), instance.store(), instance.settings()}, &surface);
        QVERIFY(qobject_cast<views::PreviewView*>(view));
        QCOMPARE(store::roleForLabel(label.toStdString()), store::StoreRole::Mirror);
        // The program's own labels never show it.
        QWidget* panel = views::ViewRouter::createView(
            std::string("panel"), {host.bridge("panel"), instance.store(), instance.settings()},
            &surface);
        QVERIFY(!qobject_cast<views::PreviewView*>(panel));
    }

    void hoverPinAndAddDialog() {
        views::PreviewHost preview;
        ui::UiInstance instance(preview);
        instance.start();
        preview.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview.window()));
        auto* view = qobject_cast<views::PreviewView*>(instance.view());
        QVERIFY(view);
        // The test's pointer may start over the band; it begins away from it.
        leave(view->band());
        auto* hint = view->findChild<QLabel*>("previewHint");
        QCOMPARE(hint->text(), QString("click-through · najeď myší"));
        QVERIFY(hint->isVisible());
        QVERIFY(!view->card()->isVisible());
        QVERIFY(view->findChild<QWidget*>("stripView")->isVisible());

        // The pointer on the band: the card is centred at the top, over the strip.
        enter(view->band());
        QVERIFY(view->hovered());
        QVERIFY(view->card()->isVisible());
        QVERIFY(!hint->isVisible());
        QTRY_COMPARE(view->card()->pos(),
                     QPoint((view->width() - views::PanelCard::kWidth) / 2, 0));
        leave(view->band());
        QVERIFY(!view->card()->isVisible());
        QVERIFY(hint->isVisible());

        // Pinned, it stays after the pointer leaves.
        enter(view->band());
        QTest::mouseClick(view->card()->findChild<QAbstractButton*>("pinButton"), Qt::LeftButton);
        QVERIFY(view->pinned());
        leave(view->band());
        QVERIFY(view->card()->isVisible());

        // "Odeslat čas" and "⤢" have nothing to open here; "+" opens the add dialog over all.
        QTest::mouseClick(view->card()->findChild<QAbstractButton*>("panelSend"), Qt::LeftButton);
        QTest::mouseClick(view->card()->findChild<QAbstractButton*>("panelExpand"), Qt::LeftButton);
        QVERIFY(!view->addOpen());
        QVERIFY(view->pinned());
        QTest::mouseClick(view->card()->findChild<QAbstractButton*>("panelAdd"), Qt::LeftButton);
        QVERIFY(view->addOpen());
        auto* add = view->findChild<QWidget*>("previewAdd");
        QVERIFY(add && add->isVisible());
        QCOMPARE(add->geometry(), view->rect());
        QTest::mouseClick(add->findChild<QAbstractButton*>(), Qt::LeftButton);  // "✕"
        QVERIFY(!view->addOpen());

        // Outside the host: no banner nags, nothing waits on a host.
        QVERIFY(view->card()->findChild<QWidget*>("schemeBanner")->parentWidget()->isHidden());
        QVERIFY(view->card()->findChild<QWidget*>("signInBanner")->parentWidget()->isHidden());
        QCOMPARE(view->card()->schemeRegistered(), std::optional<bool>(true));
    }

    // The preview owns its state in a temporary folder: the user's data folder is untouched.
    void neverTheUsersData() {
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
        qputenv("XDG_STATE_HOME", home.filePath("state").toUtf8());
        {
            views::PreviewHost preview;
            ui::UiInstance instance(preview);
            instance.start();
            QTRY_VERIFY(instance.store().started());
            QCOMPARE(instance.store().role(), store::StoreRole::Owner);
            instance.store().activateAssignable("T100", "Náhled", "Zkouška");
            instance.store().saveNow();
            QTRY_VERIFY(preview.storage().get("stintbar.state.v1").has_value());
        }
        QVERIFY(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    // A killed preview cannot remove its folder: the next preview sweeps it, and never one that a
    // running preview holds, one just being made, or another program's.
    void foldersLeftByKilledPreviewsAreSwept() {
        QTemporaryDir temp;
        auto make = [&](const QString& name, bool marked) {
            QVERIFY(QDir().mkpath(temp.filePath(name)));
            QFile(temp.filePath(name + "/storage.sqlite3")).open(QIODevice::WriteOnly);
            if (marked) QFile(temp.filePath(name + "/in-use.lock")).open(QIODevice::WriteOnly);
        };
        make("stintbar-preview-killed", true);
        make("stintbar-preview-making", false);
        make("stintbar-other", true);
        auto previews = [&] {
            return QDir(temp.path()).entryList({"stintbar-preview-*"}, QDir::Dirs);
        };
        {
            views::PreviewHost running(temp.path());
            QCOMPARE(previews().size(), 2);
            QVERIFY(!previews().contains("stintbar-preview-killed"));
            views::PreviewHost second(temp.path());
            QCOMPARE(previews().size(), 3);
        }
        QCOMPARE(previews(), QStringList{"stintbar-preview-making"});
        QVERIFY(QFileInfo::exists(temp.filePath("stintbar-other")));
    }
};

QTEST_MAIN(TestPanelPreview)
#include "TestPanelPreview.moc"
