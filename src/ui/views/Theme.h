// The colour themes and the base style that every view uses, and the shared animations.
#pragma once

#include <string>

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QWidget;
class QPropertyAnimation;
class QSlider;
class QAbstractScrollArea;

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
    QColor accent;   // primary buttons and other accent fills, under accentFg
    // The accent as text, icon, line or focus ring on the window's own backgrounds (the unlogged
    // time, outline buttons, active states): the accent itself in the dark theme, a deeper shade
    // of it in the light one, where the bright accent on white cannot be read.
    QColor accentInk;
    QColor accentFg;
    QColor accentDim;
    QColor danger;     // pause, discarded time, errors
    QColor idle;       // idle time, snooze countdown
    QColor away;       // time away from the computer
    QColor shadow;     // colour of the floating cards' shadow (0 18px 50px)
    QColor deskInner;  // preview background gradient, centre and edge
    QColor deskOuter;
    // The keyboard focus ring, at least 3:1 against the window and dialog backgrounds.
    QColor focus;
    int radius = 14;
    int radiusSm = 10;
    int bw = 1;
    int headH = 34;

    static const Theme& dark();
    static const Theme& light();
    // "light" is the light theme; anything else the dark one.
    static const Theme& named(const std::string& name);
};

// Tints that are the same in both themes and lie under text: the red of halted tracking (the
// panel's snooze row, the main window's pause banner) and the amber of the warning banners.
QColor haltedFill();
QColor warningFill();
// The colour of a row's palette slot (core::rowColor), read once; the same in both themes.
QColor rowPaletteColor(int slot);

// The program's type faces, compiled in: Inter and JetBrains Mono cut down to Latin, punctuation
// and the symbols the program uses, and the few symbols neither has (❚ ✕ ⋮ ✎ ⤢), each under a
// family name of its own so the system's full faces never stand in for them. A character outside
// the cut (a request named in Cyrillic, say) comes from the system's faces.
inline constexpr char kBodyFamily[] = "Stintbar Sans";
inline constexpr char kMonoFamily[] = "Stintbar Mono";
inline constexpr char kSymbolFamily[] = "Stintbar Symbols";
// Registers the bundled faces once per process.
void loadBundledFonts();
// Body text: Inter (falling back to the symbols, then the system's sans-serif), 13 px.
QFont bodyFont(double pixelSize = 13, int weight = QFont::Normal);
// Times, numbers and request numbers: JetBrains Mono (falling back to the symbols, then
// monospace).
QFont monoFont(double pixelSize, int weight = QFont::Normal);

// CSS-like colour text for style sheets: "rgba(r, g, b, a)".
QString css(const QColor& c);
// The colours of a theme as a palette: text in --text, placeholders in --text3, the accent as
// highlight, opaque backgrounds in --surface-solid.
QPalette themePalette(const Theme& theme);
// Style sheets of the controls that the platform style would draw out of place: the slider
// (4 px track, ringed thumb), thin scroll bars without arrows, inputs without spinners.
// A style sheet goes on the control itself, never on a view or a container: every widget below
// a style sheet pays for Qt's per-widget style caches (about 9 kB each), so a sheet on a view
// costs megabytes across the windows. Fonts and text colours come from the widget's own font and
// palette.
QString sliderStyleSheet(const Theme& theme);
QString scrollBarStyleSheet(const Theme& theme);
// All of them in one sheet, for a window that styles its parts by a sheet of its own.
QString baseStyleSheet(const Theme& theme);
// A slider's handle with its ring, across and up and down: the least height of a slider.
inline constexpr int kSliderHandlePx = 20;
void styleSlider(QSlider* slider, const Theme& theme);
void styleScrollBars(QAbstractScrollArea* area, const Theme& theme);
// The body font and the palette on a view's root widget (no style sheet); call again with the
// other theme to switch live.
void applyBaseStyle(QWidget* view, const Theme& theme);

// slidedown: fades in while dropping 10 px into its place, once. The looping animations (pulse,
// redblink) are OpacityLoops.
QPropertyAnimation* startSlideDown(QWidget* widget, int durationMs);

}  // namespace stintbar::views
