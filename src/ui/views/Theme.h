// The colour themes and the base style that every view uses, and the shared animations.
#pragma once

#include <string>

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QWidget;
class QPropertyAnimation;

namespace stintbar::views {

struct Theme {
    std::string name;     // "dark" or "light"
    QColor surface;       // strip background
    QColor surface2;      // rows, cards, inputs, secondary buttons, header bars
    QColor surface3;      // tracks, number chips, hover highlight
    QColor surfaceSolid;  // opaque window, dialog and menu backgrounds
    QColor text;
    QColor text2;
    QColor text3;
    QColor border;   // hairlines, row borders
    QColor border2;  // control borders, slider track
    QColor accent;   // the unlogged time, primary buttons, active states
    QColor accentFg;
    QColor accentDim;
    QColor danger;     // pause, discarded time, errors
    QColor idle;       // idle time, snooze countdown
    QColor shadow;     // colour of the floating cards' shadow (0 18px 50px)
    QColor deskInner;  // preview background gradient, centre and edge
    QColor deskOuter;
    int radius = 14;
    int radiusSm = 10;
    int bw = 1;
    int headH = 34;

    static const Theme& dark();
    static const Theme& light();
    // "light" is the light theme; anything else the dark one.
    static const Theme& named(const std::string& name);
};

// Registers the bundled Inter and JetBrains Mono once per process.
void loadBundledFonts();
// Body text: Inter (falling back to the system's sans-serif), 13 px.
QFont bodyFont(double pixelSize = 13, int weight = QFont::Normal);
// Times, numbers and request numbers: JetBrains Mono (falling back to monospace).
QFont monoFont(double pixelSize, int weight = QFont::Normal);

// CSS-like colour text for style sheets: "rgba(r, g, b, a)".
QString css(const QColor& c);
// The colours of a theme as a palette: text in --text, placeholders in --text3, the accent as
// highlight, opaque backgrounds in --surface-solid.
QPalette themePalette(const Theme& theme);
// The base style sheet of a view in a theme: sliders, scrollbars and inputs without spinners.
// Fonts and text colours come from the view's font and palette, so that a widget's own font and
// colour are not overridden by the sheet.
QString baseStyleSheet(const Theme& theme);
// The body font, the palette and the base style sheet on a view's root widget; call again with
// the other theme to switch live.
void applyBaseStyle(QWidget* view, const Theme& theme);

// The shared animations, on the widget's opacity; each loops until stopped or the widget goes.
// pulse: 1 → .45 → 1; redblink: .15 → .95 → .15.
QPropertyAnimation* startPulse(QWidget* widget, int periodMs);
QPropertyAnimation* startRedBlink(QWidget* widget, int periodMs);
// slidedown: fades in while dropping 10 px into its place, once.
QPropertyAnimation* startSlideDown(QWidget* widget, int durationMs);

}  // namespace stintbar::views
