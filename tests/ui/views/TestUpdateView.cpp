// The update window: one check at start; a found update centred and shown with the release's
// notes, installed with its busy and error states, or put off with "Odložit" or Escape until the
// next start; a program of the system's package manager told how to update instead.
#include <QtTest>

#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <qcorosignal.h>

#include "support/FakeBridge.h"
#include "support/ScreenshotFolder.h"
#include "ui/settings/SettingsSync.h"
#include "ui/store/Store.h"
#include "ui/views/alert/UpdateView.h"

using namespace stintbar;

// Lets a test decide when an install ends: install() waits for opened(), so the busy state can be
// examined for as long as needed before the signal is emitted.
class InstallGate : public QObject {
    Q_OBJECT
signals:
    void opened();
};

namespace {

// What the fake updater finds, and counters of what was asked of it. The coroutines below keep a
// plain pointer to it, so it has to outlive them.
struct Script {
    std::optional<std::string> found;
    std::string notes;
    std::optional<std::string> package;  // installed by the system's package manager
    int checks = 0;
    int installs = 0;
    InstallGate gate;
};

// Counts the install, waits at the gate and then fails; it never succeeds. A signal emitted before
// the coroutine waits is lost, so the gate may be opened only after the install has started.
QCoro::Task<> install(Script* s) {
    ++s->installs;
    co_await qCoro(&s->gate, &InstallGate::opened);
    throw bridge::UpdaterError("Podpis balíčku nesouhlasí: /var/tmp/stintbar-2.3.0.tar.zst");
}

// Has three outcomes: nothing found, an offer with a package name and an empty install function,
// or an offer that installs through install(). The notes go along with either offer.
QCoro::Task<std::optional<update::UpdateOffer>> check(Script* s) {
    ++s->checks;
    if (!s->found) co_return std::nullopt;
    if (s->package) co_return update::UpdateOffer{*s->found, {}, s->notes, s->package};
    // The lambda is not a coroutine itself: it passes the pointer on to install(), whose own frame
    // keeps it while it waits at the gate.
    co_return update::UpdateOffer{*s->found, [s] { return install(s); }, s->notes};
}

// The label holds HTML, so the text goes through a document and the tests compare what is read,
// without tags or entities.
QString plainText(QLabel* label) {
    QTextDocument doc;
    doc.setHtml(label->text());
    return doc.toPlainText();
}

// The update window's user interface on a 1920 x 1080 display at scale 1.
struct Window {
    // The order matters: store and settings take the host, and the surface, which owns the view,
    // is destroyed before the script, settings, store and host that the view works with.
    testing::FakeBridge host{"update"};
    store::Store store{host, nullptr};
    settings::SettingsSync settings{host};
    Script script;
    QWidget surface;
    views::UpdateView* view = nullptr;

    // Display, window, command answers and settings are all in place before the view is created,
    // because the view runs its check without being asked.
    explicit Window(std::optional<std::string> found, std::string notes = {},
                    std::optional<std::string> package = std::nullopt) {
        script.found = std::move(found);
        script.notes = std::move(notes);
        script.package = std::move(package);
        host.displays = {{std::string("DP-1"), 1.0, 0, 0, 1920, 1080}};
        host.window("update");
        for (const char* command : {"show_update", "hide_update"})
            host.commands[command] = [](const nlohmann::json&) {
                return bridge::CommandResult::success();
            };
        settings.load();
        auto* layout = new QVBoxLayout(&surface);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new views::UpdateView(
            {host, store, settings}, [this] { return check(&script); }, &surface);
        layout->addWidget(view);
        surface.show();
    }
    // Searches the view's children at any depth by object name and gives null when none matches.
    // The default type is enough where only visibility is asked.
    template <class T = QWidget>
    T* find(const char* name) {
        return view->findChild<T*>(QString::fromLatin1(name));
    }
    // Counts the calls recorded so far, whatever their arguments; each comparison adds 0 or 1.
    int calls(const std::string& command) {
        int n = 0;
        for (const auto& [name, args] : host.calls) n += name == command;
        return n;
    }
    testing::FakeWindow& window() { return host.window("update"); }
    // The window must have exactly the size the view asks for, with half of the remaining space on
    // the left and above. The + 1 rounds an odd remainder up: a width of 421 leaves 1499, and 1500
    // / 2 gives x = 750.
    bool centred() {
        const auto& w = window();
        return w.size.width == view->sizeHint().width() &&
               w.size.height == view->sizeHint().height() &&
               w.position.x == (1920 - w.size.width + 1) / 2 &&
               w.position.y == (1080 - w.size.height + 1) / 2;
    }
    // The key goes to the surface, the top-level window, which first has to be active for keyboard
    // input to be handled as in real use.
    void pressEscape() {
        surface.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&surface));
        QTest::keyClick(&surface, Qt::Key_Escape);
    }
};

}  // namespace

class TestUpdateView : public QObject {
    Q_OBJECT
private slots:
    void foundAtStartIsCentredThenShown() {
        Window w("2.3.0");
        QTRY_COMPARE(w.calls("show_update"), 1);
        QCOMPARE(w.view->sizeHint().width(), views::UpdateView::kWidth);
        // Waited for separately: seeing the show command does not by itself prove the size and
        // place.
        QTRY_VERIFY(w.centred());
        QCOMPARE(w.find<QLabel>("updateTitle")->text(), QString("Nová verze k dispozici"));
        QCOMPARE(
            plainText(w.find<QLabel>("updateText")),
            QString("Je dostupná verze v2.3.0. Chceš ji nainstalovat a restartovat aplikaci?"));
        QCOMPARE(w.find<QPushButton>("updateLater")->text(), QString("Odložit"));
        QCOMPARE(w.find<QPushButton>("updateApply")->text(), QString("Aktualizovat"));
        QVERIFY(!w.find("updateError")->isVisible());
        QCOMPARE(w.script.checks, 1);
    }

    void nothingFoundStaysHiddenAndTiny() {
        Window w(std::nullopt);
        QTRY_COMPARE(w.script.checks, 1);
        // The check has run, but a show could still follow it; the pause gives a wrong one time to
        // turn up.
        QTest::qWait(50);
        QCOMPARE(w.calls("show_update"), 0);
        QCOMPARE(w.view->sizeHint(), QSize(1, 1));
        QVERIFY(!w.find("dialogFrame")->isVisible());
    }

    // Follows one install from the click through the busy state to its failure, with the gate
    // holding it in between.
    void failedInstallShowsItsErrorAndBothButtonsReturn() {
        Window w("2.3.0");
        QTRY_VERIFY(w.centred());
        // Kept from before the error appears, to prove below that the window grew.
        const int height = w.window().size.height;
        auto* apply = w.find<QPushButton>("updateApply");
        auto* later = w.find<QPushButton>("updateLater");
        QTest::mouseClick(apply, Qt::LeftButton);
        // Read straight after the click: the view has to turn busy within the click itself, before
        // the install gets any further.
        QCOMPARE(apply->text(), QString("Aktualizuji…"));
        QVERIFY(!apply->isEnabled());
        QVERIFY(!later->isEnabled());
        // Escape is ignored while installing.
        w.pressEscape();
        QCOMPARE(w.calls("hide_update"), 0);

        // Resumes install(), which now throws; the message has to travel from there to the error
        // label.
        emit w.script.gate.opened();
        auto* error = w.find<QLabel>("updateError");
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->text(), QString("Aktualizace selhala: Podpis balíčku nesouhlasí: "
                                        "/var/tmp/stintbar-2.3.0.tar.zst"));
        QVERIFY(apply->isEnabled());
        QVERIFY(later->isEnabled());
        QCOMPARE(apply->text(), QString("Aktualizovat"));
        // The window grew with the error and is centred again; it was shown only once.
        QTRY_VERIFY(w.window().size.height > height);
        // Not waited for: once the new height is seen, the position has to fit it already.
        QVERIFY(w.centred());
        QCOMPARE(w.calls("show_update"), 1);
    }

    void putOffUntilTheNextStart_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Odložit") << false;
        QTest::newRow("Escape") << true;
    }
    // Both ways of putting off run through the same checks: the window is hidden, the offer is
    // dropped, and neither a new check nor a new show follows.
    void putOffUntilTheNextStart() {
        QFETCH(bool, escape);
        Window w("2.3.0");
        QTRY_COMPARE(w.calls("show_update"), 1);
        if (escape)
            w.pressEscape();
        else
            QTest::mouseClick(w.find<QPushButton>("updateLater"), Qt::LeftButton);
        QCOMPARE(w.calls("hide_update"), 1);
        QVERIFY(!w.view->offer().update());
        QVERIFY(!w.find("dialogFrame")->isVisible());
        // Leaves time for a check or show that must not come; the counts below have to stay at
        // one.
        QTest::qWait(100);
        QCOMPARE(w.script.checks, 1);
        QCOMPARE(w.calls("show_update"), 1);
    }

    void theReleaseNotesShowWithTheirLinks_data() {
        QTest::addColumn<bool>("packaged");
        QTest::newRow("a tree the updater replaces") << false;
        QTest::newRow("a system package") << true;
    }

    // The notes and their links are checked alike for both kinds of installation; after that only
    // the packaged one goes on, to the instructions that replace the install button.
    void theReleaseNotesShowWithTheirLinks() {
        QFETCH(bool, packaged);
        const std::string notes = "Opravy chyb.\nPodrobnosti: https://firma.cz/stintbar/2.3.0.";
        Window w("2.3.0", notes, packaged ? std::optional<std::string>("stintbar") : std::nullopt);
        QTRY_COMPARE(w.calls("show_update"), 1);
        auto* shown = w.find<QLabel>("updateNotes");
        QVERIFY(shown->isVisible());
        // The heading is added by the view, and the line break within the notes survives the way
        // through HTML.
        QCOMPARE(plainText(shown), QString("Co je nového:\nOpravy chyb.\nPodrobnosti: "
                                           "https://firma.cz/stintbar/2.3.0."));
        // Emitted by hand, so no click has to hit the right spot in the text. Only the web address
        // may reach the host; the file address must leave the count at one.
        emit shown->linkActivated("https://firma.cz/stintbar/2.3.0");
        emit shown->linkActivated("file:///etc/passwd");
        QCOMPARE(w.calls("open_external"), 1);
        QCOMPARE(w.host.calls.back().second["url"], "https://firma.cz/stintbar/2.3.0");

        auto* apply = w.find<QPushButton>("updateApply");
        auto* later = w.find<QPushButton>("updateLater");
        auto* command = w.find<QLabel>("updateCommand");
        if (!packaged) {
            QVERIFY(apply->isVisible());
            QVERIFY(!command->isVisible());
            return;
        }
        // Nothing to install here: the package manager does it, and the window says how.
        QCOMPARE(plainText(w.find<QLabel>("updateText")),
                 QString("Je dostupná verze v2.3.0. Stintbar nainstaloval správce balíčků systému "
                         "(balíček stintbar), a proto se sám neaktualizuje. Novou verzi nainstaluj "
                         "správcem balíčků, například v aplikaci Software nebo příkazem:"));
        QVERIFY(command->isVisible());
        // Compared as it stands, without plainText(): the label must hold the command itself, with
        // && unescaped.
        QCOMPARE(command->text(),
                 QString("sudo apt update && sudo apt install --only-upgrade stintbar"));
        QVERIFY(!apply->isVisible());
        QCOMPARE(later->text(), QString("Zavřít"));
        // The longer text changes the height, so the place is checked for this layout too.
        QTRY_VERIFY(w.centred());
        QTest::mouseClick(later, Qt::LeftButton);
        QCOMPARE(w.calls("hide_update"), 1);
        QCOMPARE(w.script.installs, 0);
    }

    // The window offering an update in both themes, for an installation the updater replaces
    // and for one of the system's package manager; into STINTBAR_SCREENSHOTS when it names a
    // folder (tools/screenshots.sh runs this under Xvfb for real fonts and pixels).
    void screenshots() {
        const testing::ScreenshotFolder shots;
        const std::string notes =
            "Rychlejší start a menší nároky na paměť.\nOpravy chyb: "
            "https://firma.cz/stintbar/2.3.0";
        for (const bool packaged : {false, true}) {
            // Each kind of installation needs a window of its own, as the offer is fixed when it
            // is built; the theme is switched in the open window.
            Window w("2.3.0", notes,
                     packaged ? std::optional<std::string>("stintbar") : std::nullopt);
            QTRY_COMPARE(w.calls("show_update"), 1);
            for (const std::string theme : {"dark", "light"}) {
                w.settings.updateSettings({{"theme", theme}});
                // Gives the view time to take on the new theme before the picture is taken.
                QTest::qWait(100);
                // Four names come out of the two loops, such as update-dark.png and
                // update-package-light.png.
                const QString name = QString(packaged ? "update-package-" : "update-") +
                                     QString::fromStdString(theme) + ".png";
                // save() answers with a text, and anything but an empty one fails the test and
                // shows up in its output.
                QCOMPARE(shots.save(w.view, name), QString());
            }
        }
    }

    // Only http and https addresses become links; the rest of the text stays text.
    void releaseNotesHtml_data() {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QString>("text");
        // The quote mark ends the address, so even one inside a typed tag becomes a link while the
        // tag around it stays readable text.
        QTest::newRow("markup stays text")
            << "<b>tučně</b> & <a href=\"https://x.cz\">x</a>" << QStringList{"https://x.cz"}
            << "<b>tučně</b> & <a href=\"https://x.cz\">x</a>";
        // The comma and the full stop stay in the text but not in the link; the query ?y=1 belongs
        // to the address.
        QTest::newRow("address at the end of a sentence")
            << "Viz https://a.cz/x?y=1, nebo http://b.cz."
            << QStringList{"https://a.cz/x?y=1", "http://b.cz"}
            << "Viz https://a.cz/x?y=1, nebo http://b.cz.";
        QTest::newRow("address in brackets")
            << "(https://a.cz/x)" << QStringList{"https://a.cz/x"} << "(https://a.cz/x)";
        QTest::newRow("other schemes") << "file:///etc/passwd javascript:alert(1)" << QStringList()
                                       << "file:///etc/passwd javascript:alert(1)";
        // Of 900 characters 800 are kept and the ellipsis is added after them, which makes 801.
        QTest::newRow("long notes are cut")
            << QString(900, QChar('a')) << QStringList() << QString(800, QChar('a')) + "…";
    }

    // Loads the HTML into a document and checks both sides of it: the text a reader sees, and the
    // addresses of the links in their order.
    void releaseNotesHtml() {
        QFETCH(QString, notes);
        QFETCH(QStringList, links);
        QFETCH(QString, text);
        const QString html = views::releaseNotesHtml(notes.toStdString(), Qt::blue);
        QTextDocument doc;
        doc.setHtml(html);
        QCOMPARE(doc.toPlainText(), text);
        QStringList found;
        // A block is a paragraph and a fragment a run of one format, so a link in a single format
        // is collected once.
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isAnchor())
                    found << it.fragment().charFormat().anchorHref();
        QCOMPARE(found, links);
    }

    // 200 letters without a space offer no word boundary to break at. Wrapping only between words
    // would keep the height of one line at a width of 200; breaking anywhere needs at least four.
    void anErrorWrapsAnywhere() {
        views::AnywhereWrapLabel label(1.45);
        label.setFont(views::monoFont(11));
        label.setText(QString(200, QChar('x')));
        const int oneLine = label.heightForWidth(10000);
        QVERIFY(label.heightForWidth(200) >= 4 * oneLine);
    }
};

QTEST_MAIN(TestUpdateView)
#include "TestUpdateView.moc"
