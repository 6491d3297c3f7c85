// Themes and the bundled fonts.
#include <QtTest>

#include <QFontInfo>
#include <QGlyphRun>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRawFont>
#include <QTextLayout>
#include <QToolTip>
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

    // Tooltips are windows of their own: a view's base style gives them the program's face and
    // the theme's colours too, and a switch of theme follows.
    void tooltipsInTheProgramsFaceAndTheme() {
        for (const Theme* theme : {&Theme::light(), &Theme::dark()}) {
            QWidget view;
            applyBaseStyle(&view, *theme);
            QCOMPARE(QFontInfo(QToolTip::font()).family(), QString("Stintbar Sans"));
            QCOMPARE(QToolTip::palette().color(QPalette::ToolTipText), theme->text);
            QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), theme->surfaceSolid);
        }
    }

    // Every character the program shows comes from its own faces, never from whatever the
    // system falls back to: Czech text, punctuation, the times' figures and the controls' symbols.
    void bundledFacesDrawTheProgramsCharacters_data() {
        QTest::addColumn<bool>("mono");
        QTest::addColumn<int>("weight");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        const QString czech =
            QString::fromUtf8("Příliš žluťoučký kůň úpěl ďábelské ódy ŽŠČŘĎŤŇÚŮÉÍÁÝÓĚ");
        const QString marks = QString::fromUtf8("…—–·→×−‹›„“”’%+:./()!?▶✓");
        QTest::newRow("body") << false << int(QFont::Normal) << czech + marks << "Stintbar Sans";
        QTest::newRow("body extra bold")
            << false << int(QFont::ExtraBold) << QString("!") << "Stintbar Sans";
        QTest::newRow("mono") << true << int(QFont::DemiBold)
                              << QString::fromUtf8("T120004 1:23:45 −0:15 ✕⋮") << "Stintbar Mono";
        for (const bool mono : {false, true}) {
            for (const int weight : {int(QFont::Normal), int(QFont::Bold)}) {
                QTest::addRow("symbols, %s %d", mono ? "mono" : "body", weight)
                    << mono << weight << QString::fromUtf8(mono ? "❚✎⤢" : "❚✕⋮✎⤢")
                    << "Stintbar Symbols";
            }
        }
    }
    void bundledFacesDrawTheProgramsCharacters() {
        QFETCH(bool, mono);
        QFETCH(int, weight);
        QFETCH(QString, text);
        QFETCH(QString, family);
        loadBundledFonts();
        QTextLayout layout(text, mono ? monoFont(12, weight) : bodyFont(12, weight));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns()) {
            const QString used = run.rawFont().familyName();
            QVERIFY2(used == family,
                     qPrintable(QStringLiteral("part of \"%1\" drawn in %2").arg(text, used)));
            // Not a bolder or lighter face of ours standing in for a weight we lack (the raw
            // font reports the weight asked for, its style name the face's own).
            if (weight == QFont::ExtraBold)
                QCOMPARE(run.rawFont().styleName(), QStringLiteral("Extra Bold"));
        }
    }

    void themesByName() {
        QCOMPARE(Theme::named("light").accent, QColor("#e6a700"));
        QCOMPARE(Theme::named("dark").accent, QColor("#ffd23c"));
        QCOMPARE(Theme::named("neon").name, std::string("dark"));
        QCOMPARE(css(Theme::dark().surface), QString("rgba(22, 26, 32, 0.922)"));
    }

    // Text that sets no colour of its own takes the theme's, before and after a switch; a
    // label that sets its own keeps it.
    void plainTextTakesTheThemeColour() {
        // One label exists before the view is shown, one is added afterwards and one sets its own
        // palette; the base style must reach the first two and leave the third alone.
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
        // Lets pending style and palette events reach the labels before their colours are read.
        QCoreApplication::processEvents();
        QCOMPARE(early->palette().color(QPalette::WindowText), Theme::dark().text);
        QCOMPARE(late->palette().color(QPalette::WindowText), Theme::dark().text);
        QCOMPARE(own->palette().color(QPalette::WindowText), Theme::dark().danger);

        // Applied again to the same view, without building the labels anew: the switch must
        // replace the colours they took earlier.
        applyBaseStyle(&view, Theme::light());
        QCoreApplication::processEvents();
        QCOMPARE(early->palette().color(QPalette::WindowText), Theme::light().text);
        QCOMPARE(late->palette().color(QPalette::WindowText), Theme::light().text);
    }

    // A control's rounded border drawn by a style sheet at scale 2 is one colour all along its
    // straight sides: no brighter or darker dot where a side meets its rounded corner.
    void controlBordersHaveNoSeamsAtScale2_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void controlBordersHaveNoSeamsAtScale2() {
        QFETCH(QString, theme);
        const Theme& t = Theme::named(theme.toStdString());
        QWidget card;
        QPalette p = card.palette();
        p.setColor(QPalette::Window, t.surfaceSolid);
        card.setPalette(p);
        card.setAutoFillBackground(true);
        card.resize(140, 60);
        auto* button = new QPushButton("Pauza", &card);
        button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; background: %2;"
                                             " border-radius: %3px; }")
                                  .arg(css(t.border2), css(t.surface2))
                                  .arg(t.radiusSm));
        button->setGeometry(10, 10, 120, 40);
        QPixmap shot(card.size() * 2);
        shot.setDevicePixelRatio(2);
        shot.fill(Qt::transparent);
        card.render(&shot);
        const QImage image = shot.toImage();
        // Along the top border (its two device rows), from corner to corner.
        const int left = 2 * (10 + t.radiusSm);
        const int right = 2 * (10 + 120 - t.radiusSm);
        for (int y : {20, 21}) {
            const QColor first = image.pixelColor(left, y);
            for (int x = left; x < right; ++x) {
                QVERIFY2(image.pixelColor(x, y) == first,
                         qPrintable(QString("at %1,%2: %3, elsewhere %4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(image.pixelColor(x, y).name(QColor::HexArgb))
                                        .arg(first.name(QColor::HexArgb))));
            }
        }
    }
};

QTEST_MAIN(TestTheme)
#include "TestTheme.moc"
