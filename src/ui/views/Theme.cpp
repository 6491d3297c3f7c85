// Theme values, bundled fonts, the base style sheet and the shared animations.
#include "ui/views/Theme.h"

#include "ui/core/RequestRows.h"
#include "ui/core/Selectors.h"
#include "ui/views/widgets/FocusRing.h"

#include <array>

#include <QApplication>

#include <QFontDatabase>
#include <QResource>
#include <QAbstractScrollArea>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QSlider>
#include <QToolTip>
#include <QWidget>

namespace stintbar::views {

namespace {
// Supplies the two colour themes and turns them into what Qt widgets take: fonts, a palette, style
// sheet text and opacity animations. A view starts with applyBaseStyle, which loads the fonts and
// sets font and palette; controls that need a sheet get it separately from the style functions.
// Both themes are built on first use and live until the process ends, so views may keep pointers
// to them. The animations share one opacity effect per widget, so two running on the same widget
// would overwrite each other's values.
QColor rgba(int r, int g, int b, double a) {
    return QColor(r, g, b, qRound(a * 255));
}

// A translucent colour laid over an opaque one, as one opaque colour. Control borders are drawn
// in it: a style sheet draws a rounded border side by side and corner by corner, and where the
// pieces meet a translucent colour is laid twice (bright or dark dots at each corner from scale
// 2 up); opaque, it looks the same over the window's own background and has no seams.
QColor over(const QColor& top, const QColor& below) {
    const double a = top.alphaF();
    const auto mix = [a](int t, int b) { return qRound(t * a + b * (1 - a)); };
    return QColor(mix(top.red(), below.red()), mix(top.green(), below.green()),
                  mix(top.blue(), below.blue()));
}

Theme makeDark() {
    Theme t;
    t.name = "dark";
    // Opaque enough that the strip's texts read over a black, grey or white desktop.
    t.surface = rgba(22, 26, 32, .92);
    t.surface2 = rgba(32, 37, 45, .55);
    t.surface3 = rgba(44, 50, 58, .6);
    t.surfaceSolid = QColor("#15181d");
    t.text = QColor("#eef1f4");
    t.text2 = QColor("#aab2bd");
    t.text3 = QColor("#8b959f");
    t.border = rgba(255, 255, 255, .08);
    // As strong as it must be to stand 3:1 from the lightest surface it is drawn on (a chip).
    t.border2 = over(rgba(255, 255, 255, .40), t.surfaceSolid);
    t.accent = QColor("#ffd23c");
    t.accentInk = t.accent;
    t.accentFg = QColor("#1a1400");
    t.accentDim = rgba(255, 210, 60, .18);
    t.danger = QColor("#ff5d5d");
    t.idle = QColor("#ff9d3c");
    t.away = QColor("#5783ff");
    t.shadow = rgba(0, 0, 0, .55);
    t.deskInner = QColor("#12151b");
    t.deskOuter = QColor("#090b0e");
    t.focus = t.accentInk;
    return t;
}

Theme makeLight() {
    Theme t;
    t.name = "light";
    t.surface = rgba(255, 255, 255, .94);
    t.surface2 = rgba(255, 255, 255, .5);
    t.surface3 = rgba(15, 23, 42, .06);
    t.surfaceSolid = QColor("#ffffff");
    t.text = QColor("#16202b");
    t.text2 = QColor("#4a5663");
    t.text3 = QColor("#606d7c");
    t.border = rgba(15, 23, 42, .1);
    t.border2 = over(rgba(15, 23, 42, .52), t.surfaceSolid);
    t.accent = QColor("#e6a700");
    t.accentInk = QColor("#8b6500");
    t.accentFg = QColor("#1a1400");
    t.accentDim = rgba(230, 167, 0, .18);
    t.danger = QColor("#c42a2a");
    t.idle = QColor("#a15a00");
    t.away = QColor("#2f5fe0");
    t.shadow = rgba(15, 23, 42, .18);
    t.deskInner = QColor("#f6f8fc");
    t.deskOuter = QColor("#dde3ec");
    // The light accent is too pale on white (2:1): the ring takes the deeper accent.
    t.focus = t.accentInk;
    return t;
}

// Returns the widget's opacity effect, making one if needed. Reuse matters: a widget holds one
// graphics effect, and setting another deletes the first, which would take the target away from an
// animation already running on it. An effect of another kind is replaced.
QGraphicsOpacityEffect* opacityOf(QWidget* widget) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    return effect;
}

}  // namespace

const Theme& Theme::dark() {
    static const Theme t = makeDark();
    return t;
}

const Theme& Theme::light() {
    static const Theme t = makeLight();
    return t;
}

QColor haltedFill() {
    return rgba(255, 60, 60, .1);
}

QColor warningFill() {
    return rgba(255, 176, 32, .12);
}

QColor rowPaletteColor(int slot) {
    static const std::array<QColor, core::kRowPaletteSize> palette = [] {
        std::array<QColor, core::kRowPaletteSize> out;
        for (int i = 0; i < core::kRowPaletteSize; ++i)
            out[static_cast<std::size_t>(i)] = QColor(QString::fromStdString(core::rowColor(i)));
        return out;
    }();
    return palette[static_cast<std::size_t>(
        ((slot % core::kRowPaletteSize) + core::kRowPaletteSize) % core::kRowPaletteSize)];
}

const Theme& Theme::named(const std::string& name) {
    return name == "light" ? light() : dark();
}

void loadBundledFonts() {
    static const bool loaded = [] {
        // The faces are stored uncompressed, so the font database reads them in place: the
        // pages of the program's file that hold them are shared, and only those a face's text
        // touches are ever read.
        for (const char* file :
             {":/fonts/StintbarSans-Regular.otf", ":/fonts/StintbarSans-Medium.otf",
              ":/fonts/StintbarSans-SemiBold.otf", ":/fonts/StintbarSans-Bold.otf",
              ":/fonts/StintbarSans-ExtraBold.otf", ":/fonts/StintbarMono-Regular.ttf",
              ":/fonts/StintbarMono-SemiBold.ttf", ":/fonts/StintbarMono-Bold.ttf",
              ":/fonts/StintbarSymbols-Regular.ttf", ":/fonts/StintbarSymbols-Bold.ttf"}) {
            const QResource face(QString::fromLatin1(file));
            if (face.isValid() && face.compressionAlgorithm() == QResource::NoCompression) {
                QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                    reinterpret_cast<const char*>(face.data()), static_cast<int>(face.size())));
            } else {
                QFontDatabase::addApplicationFont(QString::fromLatin1(file));
            }
        }
        return true;
    }();
    (void)loaded;
}

QFont bodyFont(double pixelSize, int weight) {
    QFont f;
    f.setFamilies({QString::fromLatin1(kBodyFamily), QString::fromLatin1(kSymbolFamily),
                   QStringLiteral("sans-serif")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    if (pixelSize != qRound(pixelSize)) f.setPointSizeF(pixelSize * 0.75);
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont monoFont(double pixelSize, int weight) {
    QFont f = bodyFont(pixelSize, weight);
    f.setFamilies({QString::fromLatin1(kMonoFamily), QString::fromLatin1(kSymbolFamily),
                   QStringLiteral("monospace")});
    f.setStyleHint(QFont::Monospace);
    return f;
}

// Alpha is written as a fraction with three significant digits: .18 is stored as 46 of 255, about
// 0.1804, and comes out as "0.18". An opaque colour gives "1".
QString css(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QString::number(c.alphaF(), 'g', 3));
}

QPalette themePalette(const Theme& t) {
    QPalette p;
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                      QPalette::BrightText, QPalette::ToolTipText})
        p.setColor(role, t.text);
    p.setColor(QPalette::PlaceholderText, t.text3);
    p.setColor(QPalette::Window, t.surfaceSolid);
    p.setColor(QPalette::Base, t.surfaceSolid);
    p.setColor(QPalette::AlternateBase, t.surface2);
    p.setColor(QPalette::Button, t.surface2);
    p.setColor(QPalette::ToolTipBase, t.surfaceSolid);
    p.setColor(QPalette::Highlight, t.accent);
    p.setColor(QPalette::HighlightedText, t.accentFg);
    p.setColor(QPalette::Link, t.accentInk);
    p.setColor(QPalette::Mid, t.border2);
    p.setColor(QPalette::Disabled, QPalette::WindowText, t.text3);
    p.setColor(QPalette::Disabled, QPalette::Text, t.text3);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, t.text3);
    return p;
}

QString sliderStyleSheet(const Theme& t) {
    // The thumb is a 14 px circle with a 3 px ring outside it: kSliderHandlePx over a 4 px track.
    static_assert(kSliderHandlePx == 14 + 2 * 3);
    return QStringLiteral(
               "QSlider::groove:horizontal { height: 4px; border-radius: 4px; background: %1; }\n"
               "QSlider::handle:horizontal { width: 14px; height: 14px; margin: -8px 0;"
               " border-radius: 10px; background: %2; border: 3px solid %3; }\n")
        .arg(css(t.border2), css(t.accentInk), css(t.accentDim));
}

QString scrollBarStyleSheet(const Theme& t) {
    return QStringLiteral(
               "QScrollBar:vertical { width: 9px; background: transparent; margin: 0; }\n"
               "QScrollBar:horizontal { height: 9px; background: transparent; margin: 0; }\n"
               "QScrollBar::handle { background: %1; border-radius: 6px; min-height: 20px;"
               " min-width: 20px; }\n"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }\n"
               "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }\n")
        .arg(css(t.border2));
}

// The arg calls belong to the spin box part alone; the slider and scroll bar sheets arrive with
// their colours already filled in.
QString baseStyleSheet(const Theme& t) {
    return sliderStyleSheet(t) +
           QStringLiteral(
               "QSpinBox, QDoubleSpinBox { background: %1; border: 1px solid %2;"
               " border-radius: %3px; padding: 2px 6px; }\n"
               "QSpinBox::up-button, QSpinBox::down-button, QDoubleSpinBox::up-button,"
               " QDoubleSpinBox::down-button { width: 0; border: none; }\n")
               .arg(css(t.surface2), css(t.border2))
               .arg(t.radiusSm) +
           scrollBarStyleSheet(t);
}

void styleSlider(QSlider* slider, const Theme& t) {
    slider->setStyleSheet(sliderStyleSheet(t));
    // As high as the handle with its ring, so that no row cuts it flat.
    slider->setMinimumHeight(kSliderHandlePx);
}

void styleScrollBars(QAbstractScrollArea* area, const Theme& t) {
    const QString sheet = scrollBarStyleSheet(t);
    area->verticalScrollBar()->setStyleSheet(sheet);
    area->horizontalScrollBar()->setStyleSheet(sheet);
}

void applyBaseStyle(QWidget* view, const Theme& t) {
    loadBundledFonts();
    FocusRing::attach(view, t);
    view->setFont(bodyFont());
    const QPalette palette = themePalette(t);
    // Every window shows the same theme, so the application palette carries it too: widgets
    // under a style sheet of their own resolve their palette from the application's.
    if (QApplication::palette() != palette) QApplication::setPalette(palette);
    view->setPalette(palette);
    // Tooltips are windows of their own and take neither: they get the program's face and
    // colours here.
    QToolTip::setFont(bodyFont(12));
    QToolTip::setPalette(palette);
}

// Reads the widget's position at the call, so the widget must already be in its final place: at
// (20, 40) it starts at (20, 30) and drops back to (20, 40). Fade and drop are separate animations
// of equal length. The drop is returned, and stopping it does not stop the fade.
QPropertyAnimation* startSlideDown(QWidget* widget, int durationMs) {
    auto* fade = new QPropertyAnimation(opacityOf(widget), "opacity", widget);
    fade->setDuration(durationMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    auto* drop = new QPropertyAnimation(widget, "pos", widget);
    drop->setDuration(durationMs);
    drop->setStartValue(widget->pos() - QPoint(0, 10));
    drop->setEndValue(widget->pos());
    drop->setEasingCurve(QEasingCurve::OutCubic);
    drop->start(QAbstractAnimation::DeleteWhenStopped);
    return drop;
}

}  // namespace stintbar::views
