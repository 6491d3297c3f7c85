// Every text the views draw reads against what it is drawn on, in both themes, and every
// control's boundary and focus ring stands out: the ratios computed from the theme's values.
#include <QtTest>

#include "ui/views/Contrast.h"
#include "ui/views/Theme.h"
#include "ui/views/dialogs/DayCalendar.h"

using namespace stintbar::views;

namespace {

QColor over(const QColor& top, const QColor& below) {
    return composited(top, below);
}

// The surfaces as the views stack them, made opaque.
struct Grounds {
    QColor window, row, track, chipInRow, accentTint, halted, overCapDay, warning, idleTint,
        awayTint;
};

Grounds groundsOf(const Theme& t) {
    const QColor w = t.surfaceSolid;
    const auto tint = [&w](QColor c, double alpha) {
        c.setAlphaF(static_cast<float>(alpha));
        return over(c, w);
    };
    return {w,
            over(t.surface2, w),
            over(t.surface3, w),
            over(t.surface3, over(t.surface2, w)),
            over(t.accentDim, w),
            over(haltedFill(), w),
            over(DayCell::dangerTint(t), w),
            over(warningFill(), w),
            tint(t.idle, .1),
            tint(t.away, .1)};
}

void addPair(const Theme& t, const char* what, const QColor& fg, const QColor& bg, double least) {
    QTest::addRow("%s: %s", t.name.c_str(), what) << fg << bg << least;
}

}  // namespace

class TestThemeContrast : public QObject {
    Q_OBJECT
private slots:
    void pairsReadInBothThemes_data() {
        QTest::addColumn<QColor>("fg");
        QTest::addColumn<QColor>("bg");
        QTest::addColumn<double>("least");
        for (const Theme* theme : {&Theme::dark(), &Theme::light()}) {
            const Theme& t = *theme;
            const Grounds g = groundsOf(t);
            const double text = kTextContrast;
            const double line = kLargeContrast;
            // Texts on windows, dialogs, the panel card and menus.
            addPair(t, "text on window", t.text, g.window, text);
            addPair(t, "secondary text on window", t.text2, g.window, text);
            addPair(t, "tertiary text (hints, heads, numbers) on window", t.text3, g.window, text);
            addPair(t, "accent text (unlogged time, status) on window", t.accentInk, g.window,
                    text);
            addPair(t, "danger text on window", t.danger, g.window, text);
            addPair(t, "idle time on window", t.idle, g.window, text);
            addPair(t, "away time on window", t.away, g.window, text);
            // Rows, cards, inputs, secondary buttons and header bars.
            addPair(t, "text on row", t.text, g.row, text);
            addPair(t, "secondary text on row", t.text2, g.row, text);
            addPair(t, "tertiary text on row", t.text3, g.row, text);
            addPair(t, "accent text on row", t.accentInk, g.row, text);
            addPair(t, "danger text on row", t.danger, g.row, text);
            addPair(t, "idle time on row", t.idle, g.row, text);
            // Number chips and hover highlights, alone and inside a row.
            addPair(t, "secondary text on chip", t.text2, g.track, text);
            addPair(t, "tertiary text on chip", t.text3, g.track, text);
            addPair(t, "tertiary text on chip in row", t.text3, g.chipInRow, text);
            // Accent-tinted: outline buttons, the pinned pin, the calendar's chosen days.
            addPair(t, "accent outline button", t.accentInk, g.accentTint, text);
            addPair(t, "chosen day's number", t.text, g.accentTint, text);
            addPair(t, "day over the cap: number", t.text, g.overCapDay, text);
            addPair(t, "day over the cap: amount", t.danger, g.overCapDay, text);
            // Filled buttons and badges.
            addPair(t, "accent filled button", t.accentFg, t.accent, text);
            // Halted tracking: the snooze row and the pause banner.
            addPair(t, "snooze title on halted row", t.danger, g.halted, text);
            addPair(t, "snooze countdown on halted row", t.idle, g.halted, text);
            addPair(t, "secondary text on halted row", t.text2, g.halted, text);
            addPair(t, "tertiary text on halted row", t.text3, g.halted, text);
            // Warning banners (sign-in, link scheme).
            addPair(t, "banner title", t.text, g.warning, text);
            addPair(t, "banner text", t.text2, g.warning, text);
            addPair(t, "banner error", t.danger, g.warning, text);
            // Idle and away banners: their colour as text on their own tint, and the text on
            // their filled button.
            addPair(t, "idle amount on idle banner", t.idle, g.idleTint, text);
            addPair(t, "note on idle banner", t.text3, g.idleTint, text);
            addPair(t, "away amount on away banner", t.away, g.awayTint, text);
            addPair(t, "note on away banner", t.text3, g.awayTint, text);
            for (const QColor& fill : {t.idle, t.away}) {
                addPair(t, fill == t.idle ? "idle button" : "away button",
                        readableOn(fill, {QColor(0x1a, 0x0c, 0x00), QColor(Qt::white)}), fill,
                        text);
            }
            // The strip over whatever desktop lies beneath it.
            for (const auto& [desk, name] :
                 {std::pair{QColor(Qt::black), "black"}, std::pair{QColor(128, 128, 128), "grey"},
                  std::pair{QColor(Qt::white), "white"}}) {
                const QColor strip = over(t.surface, desk);
                const QByteArray on = QByteArray(" on the strip over ") + name;
                addPair(t, ("time" + on).constData(), t.accentInk, strip, text);
                addPair(t, ("request names" + on).constData(), t.text2, strip, text);
                addPair(t, ("no request" + on).constData(), t.text3, strip, text);
                addPair(t, ("pause marks" + on).constData(), t.danger, strip, text);
            }
            // Boundaries of controls (inputs, secondary buttons, chips, slider tracks) and the
            // accent's lines: outline buttons, the slider's thumb, rings of focus.
            addPair(t, "control border on window", t.border2, g.window, line);
            addPair(t, "control border on row", t.border2, g.row, line);
            addPair(t, "control border on chip", t.border2, g.track, line);
            addPair(t, "accent line on window", t.accentInk, g.window, line);
            addPair(t, "accent line on row", t.accentInk, g.row, line);
            addPair(t, "danger line on window", t.danger, g.window, line);
            // The keyboard's focus ring round a control, on what surrounds the control.
            addPair(t, "focus ring on window", t.focus, g.window, line);
            addPair(t, "focus ring on row", t.focus, g.row, line);
            addPair(t, "focus ring on chip in row", t.focus, g.chipInRow, line);
            addPair(t, "focus ring on halted row", t.focus, g.halted, line);
            addPair(t, "focus ring on warning banner", t.focus, g.warning, line);
        }
    }
    void pairsReadInBothThemes() {
        QFETCH(QColor, fg);
        QFETCH(QColor, bg);
        QFETCH(double, least);
        const double ratio = contrastRatio(fg, bg);
        QVERIFY2(ratio >= least, qPrintable(QStringLiteral("%1 on %2: %3:1, needs %4:1")
                                                .arg(fg.name(QColor::HexArgb), bg.name())
                                                .arg(ratio, 0, 'f', 2)
                                                .arg(least)));
    }

    // The ratio itself, against known figures: black on white is 21:1, a colour on itself 1:1,
    // and a translucent colour counts as blended with what lies beneath.
    void ratiosOfKnownColours_data() {
        QTest::addColumn<QColor>("fg");
        QTest::addColumn<QColor>("bg");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("same colour") << QColor("#e6a700") << QColor("#e6a700") << 1.0;
        QTest::newRow("amber on white") << QColor("#e6a700") << QColor(Qt::white) << 2.12;
        QTest::newRow("grey on white") << QColor("#767676") << QColor(Qt::white) << 4.54;
        QTest::newRow("half black on white is mid grey")
            << QColor(0, 0, 0, 128) << QColor(Qt::white) << 4.0;
        QTest::newRow("invisible text") << QColor(0, 0, 0, 0) << QColor(Qt::white) << 1.0;
    }
    void ratiosOfKnownColours() {
        QFETCH(QColor, fg);
        QFETCH(QColor, bg);
        QFETCH(double, ratio);
        QVERIFY2(qAbs(contrastRatio(fg, bg) - ratio) < 0.01,
                 qPrintable(QString::number(contrastRatio(fg, bg))));
    }
};

QTEST_MAIN(TestThemeContrast)
#include "TestThemeContrast.moc"
