// Themes and the bundled fonts.
#include <QtTest>

#include <QFontInfo>

#include "ui/views/Theme.h"

using namespace stintbar::views;

class TestTheme : public QObject {
    Q_OBJECT
private slots:
    void bundledFontsAreUsed() {
        loadBundledFonts();
        QCOMPARE(QFontInfo(bodyFont()).family(), QString("Inter"));
        QCOMPARE(QFontInfo(monoFont(9.5, QFont::DemiBold)).family(), QString("JetBrains Mono"));
    }

    void themesByName() {
        QCOMPARE(Theme::named("light").accent, QColor("#e6a700"));
        QCOMPARE(Theme::named("dark").accent, QColor("#ffd23c"));
        QCOMPARE(Theme::named("neon").name, std::string("dark"));
        QCOMPARE(css(Theme::dark().surface), QString("rgba(22, 26, 32, 0.6)"));
    }
};

QTEST_MAIN(TestTheme)
#include "TestTheme.moc"
