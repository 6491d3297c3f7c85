// Themes and the bundled fonts.
#include <QtTest>

#include <QFontInfo>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/views/Theme.h"

using namespace stintbar::views;

class TestTheme : public QObject {
    Q_OBJECT
private slots:
    void bundledFontsAreUsed() {
        loadBundledFonts();
        QCOMPARE(QFontInfo(bodyFont()).family(), QString("Stintbar Sans"));
        QCOMPARE(QFontInfo(monoFont(9.5, QFont::DemiBold)).family(), QString("Stintbar Mono"));
    }

    void themesByName() {
        QCOMPARE(Theme::named("light").accent, QColor("#e6a700"));
        QCOMPARE(Theme::named("dark").accent, QColor("#ffd23c"));
        QCOMPARE(Theme::named("neon").name, std::string("dark"));
        QCOMPARE(css(Theme::dark().surface), QString("rgba(22, 26, 32, 0.6)"));
    }

    // Text that sets no colour of its own takes the theme's, before and after a switch; a
    // label that sets its own keeps it.
    void plainTextTakesTheThemeColour() {
        QWidget view;
        applyBaseStyle(&view, Theme::dark());
        auto* layout = new QVBoxLayout(&view);
        auto* early = new QLabel("Text", &view);
        layout->addWidget(early);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto* late = new QLabel("Text", &view);
        layout->addWidget(late);
        late->show();
        auto* own = new QLabel("Text", &view);
        QPalette p = own->palette();
        p.setColor(QPalette::WindowText, Theme::dark().danger);
        own->setPalette(p);
        layout->addWidget(own);
        own->show();
        QCoreApplication::processEvents();
        QCOMPARE(early->palette().color(QPalette::WindowText), Theme::dark().text);
        QCOMPARE(late->palette().color(QPalette::WindowText), Theme::dark().text);
        QCOMPARE(own->palette().color(QPalette::WindowText), Theme::dark().danger);

        applyBaseStyle(&view, Theme::light());
        QCoreApplication::processEvents();
        QCOMPARE(early->palette().color(QPalette::WindowText), Theme::light().text);
        QCOMPARE(late->palette().color(QPalette::WindowText), Theme::light().text);
    }
};

QTEST_MAIN(TestTheme)
#include "TestTheme.moc"
