// Shared pieces of the main window and its style sheet.
#include "ui/views/main/MainParts.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>
#include <optional>

namespace stintbar::views {

// Builds the window's small widgets and gives them their looks, with the object name as the key
// that ties a widget to its style. MainLooks cuts the themed style sheet into single rules and
// gives each widget only those that match it, while plain text colours come from a table. Boxes
// are not styled by the sheet: an application-wide event filter looks up their fill and border and
// paints them just before the widget paints itself. A widget therefore needs its name before it is
// first shown, and a new theme has to go through setTheme.
ElidedLabel* makeElided(const QString& name, const QFont& font, QWidget* parent) {
    auto* label = new ElidedLabel(parent);
    label->setObjectName(name);
    label->setFont(font);
    return label;
}

// The text is fixed to plain, so markup characters in a name or title appear as typed instead of
// being interpreted by QLabel.
QLabel* makeLabel(const QString& name, const QString& text, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

// With an empty tooltip the accessible name is left unset, and the button's own text serves.
QPushButton* makeButton(const QString& name, const QString& text, const QFont& font,
                        const QString& tooltip, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFont(font);
    button->setCursor(Qt::PointingHandCursor);
    if (!tooltip.isEmpty()) {
        button->setToolTip(tooltip);
        // Symbols read badly; a button that shows one is named by its tooltip.
        button->setAccessibleName(tooltip);
    }
    return button;
}

// Leaves the label alone when the text is the same, so it can be called on every refresh.
void setTextIfChanged(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

// Each rule must stay on one line ending in a line break, because MainLooks::setTheme splits the
// sheet there. Its selectors must start with `#name` or `QPushButton[menuItem`, the two forms that
// setTheme recognizes; a rule with other selectors would reach no widget.
QString mainStyleSheet(const Theme& t) {
    const QString rs = QString::number(t.radiusSm);
    QString s = QStringLiteral(
        // Header
        "#menuButton, #hideButton { border: none; background: transparent; color: @text2;"
        " border-radius: @rsm3px; padding: 0; }\n"
        "#menuButton[open=\"true\"] { background: @surface3; }\n"
        "#toast { background: @solid; border: @bwpx solid @border2; border-radius: @rsmpx;"
        " color: @text; padding: 9px 12px; }\n"
        "QPushButton[menuItem=\"true\"] { text-align: left; padding: 8px 11px; border: none;"
        " border-radius: @rsm3px; background: transparent; color: @text2; }\n"
        "QPushButton[menuItem=\"true\"]:hover { background: @surface3; }\n"
        "#menuQuit { color: @danger; }\n"
        "#menuQuit:hover { background: rgba(255, 93, 93, 0.14); }\n"
        // Body
        "#addButton { padding: 8px 14px; border: 1px solid @border2; background: @surface2;"
        " color: @text; border-radius: @rsmpx; }\n"
        "#sendButton { padding: 8px 16px; border: none; background: @accent; color: @accentFg;"
        " border-radius: @rsmpx; }\n"
        "#refreshButton { border: 1px solid @border2; background: transparent;"
        " border-radius: @rsmpx; }\n"
        // Rows
        "#rowNumber { color: @text3; background: @surface3; border-radius: 3px;"
        " padding: 2px 5px; }\n"
        "#calendarButton, #editButton { border: 1px solid @border2; background: transparent;"
        " color: @text2; border-radius: @rsmpx; padding: 0; }\n"
        "#editButton[editing=\"true\"] { border-color: @accentInk; color: @accentInk; }\n"
        "#dayBadge { background: @accent; color: @accentFg; border-radius: 7px;"
        " padding: 0 3px; }\n"
        "#rowPause { border: 1px solid @border2; background: transparent; color: @text2;"
        " border-radius: @rsmpx; }\n"
        "#doneButton { padding: 5px 10px; border: 1px solid @border2; background: transparent;"
        " color: @text2; border-radius: @rsmpx; }\n"
        "#editorConfirm { border: none; background: @accent; color: @accentFg;"
        " border-radius: @rsmpx; }\n"
        "#editorCancel { border: 1px solid @border2; background: transparent; color: @text2;"
        " border-radius: @rsmpx; }\n"
        // Archive
        "#moreButton { padding: 9px; border: 1px solid @border2; background: @surface2;"
        " color: @text2; border-radius: @rsmpx; }\n"
        // Remove menu
        "#removeItem { text-align: left; padding: 8px 11px; border: none; background: transparent;"
        " color: @danger; border-radius: @rsm3px; }\n"
        "#removeItem:hover { background: rgba(255, 93, 93, 0.14); }\n"
        "#removeCancel { padding: 7px 10px; border: 1px solid @border2; background: transparent;"
        " color: @text2; border-radius: @rsmpx; }\n"
        "#removeConfirmButton { padding: 7px 10px; border: none; background: @danger;"
        " color: #ffffff; border-radius: @rsmpx; }\n");
    // Replacement runs in this order over the whole sheet. With radiusSm 8, `@rsm3px` becomes
    // `5px` and `@rsmpx` becomes `8px`; were `@rsm` replaced first, `@rsm3px` would turn into
    // `83px`. The small radius is held at 0 or above, so a radiusSm of 2 gives 0 and not -1.
    const std::pair<const char*, QString> vars[] = {
        {"@surface2", css(t.surface2)},
        {"@surface3", css(t.surface3)},
        {"@solid", css(t.surfaceSolid)},
        {"@text3", css(t.text3)},
        {"@text2", css(t.text2)},
        {"@text", css(t.text)},
        {"@border2", css(t.border2)},
        {"@border", css(t.border)},
        {"@accentFg", css(t.accentFg)},
        {"@accentInk", css(t.accentInk)},
        {"@accent", css(t.accent)},
        {"@danger", css(t.danger)},
        {"@idle", css(t.idle)},
        {"@rsm3", QString::number(std::max(0, t.radiusSm - 3))},
        {"@rsm", rs},
        {"@bw", QString::number(t.bw)},
    };
    // Longer names first where one is the start of another (@text2 before @text).
    for (const auto& [name, value] : vars) s.replace(QLatin1String(name), value);
    return s;
}

namespace {

// Text that only has a colour of its own takes it from the palette.
std::optional<QColor> textColour(const QString& name, const Theme& t) {
    // The number is an index into the `colours` array below, so the two must be changed together:
    // 0 is the main text colour, 3 is danger. The table is built once and holds no colours, which
    // lets it serve every theme.
    static const QHash<QString, int> names = {
        {QStringLiteral("headerName"), 0},      {QStringLiteral("unloggedTotal"), 0},
        {QStringLiteral("pauseLabel"), 0},      {QStringLiteral("rowHeld"), 0},
        {QStringLiteral("groupDay"), 0},        {QStringLiteral("snoozeText"), 1},
        {QStringLiteral("entryLogged"), 1},     {QStringLiteral("removeText"), 1},
        {QStringLiteral("headerVersion"), 2},   {QStringLiteral("headerCounts"), 2},
        {QStringLiteral("summaryLabel"), 2},    {QStringLiteral("noActive"), 2},
        {QStringLiteral("snoozeHint"), 2},      {QStringLiteral("entryNumber"), 2},
        {QStringLiteral("shareText"), 2},       {QStringLiteral("historyEmpty"), 2},
        {QStringLiteral("groupAgo"), 2},        {QStringLiteral("pauseMark"), 3},
        {QStringLiteral("snoozeCountdown"), 4}, {QStringLiteral("editorValue"), 5},
    };
    const auto it = names.constFind(name);
    // No entry means that the caller leaves the widget's palette as it is.
    if (it == names.constEnd()) return std::nullopt;
    const QColor colours[] = {t.text, t.text2, t.text3, t.danger, t.idle, t.accentInk};
    return colours[*it];
}

}  // namespace

// The look is worked out anew on each call and holds nothing between calls, so it follows the
// current theme and the widget's current properties. An empty result means that the widget is no
// painted box. Fields not set in a branch keep the defaults of BoxLook.
std::optional<BoxLook> boxLook(const QWidget* w, const Theme& t) {
    const QString name = w->objectName();
    BoxLook b;
    if (name == QLatin1String("mainHeader")) {
        b.background = t.surface2;
        b.border = t.border;
        b.sides = BoxLook::Bottom;
        b.radius = t.radius;
        b.topCornersOnly = true;
    } else if (name == QLatin1String("headerSquare")) {
        b.background = t.accent;
        b.radius = 3;
    } else if (name == QLatin1String("headerMenu") || name == QLatin1String("removeBox")) {
        b.background = t.surfaceSolid;
        b.border = t.border2;
        b.borderWidth = t.bw;
        b.radius = t.radiusSm;
    } else if (name == QLatin1String("menuDivider") || name == QLatin1String("groupDivider")) {
        b.background = t.border;
    } else if (name == QLatin1String("pauseBanner")) {
        b.background = haltedFill();
        // 0.32 * 255 is 81.6, rounded to an alpha of 82.
        b.border = QColor(255, 60, 60, qRound(0.32 * 255));
        b.radius = t.radiusSm;
    } else if (name == QLatin1String("requestRow") || name == QLatin1String("historyEntry")) {
        b.background = t.surface2;
        b.border = t.border;
        b.radius = t.radiusSm;
        // Read at paint time. Changing a dynamic property does not repaint a widget, so whoever
        // sets `editing` must also cause an update for the frame to change.
        if (w->property("editing").toBool()) {
            b.border = t.accentInk;
            b.borderWidth = 2;
        }
    } else if (name == QLatin1String("rowEditor")) {
        b.border = t.border;
        b.sides = BoxLook::Top;
        // Moves the top of the box, and with it the dividing line, 9 px below the widget's top
        // edge.
        b.topInset = 9;
    } else {
        return std::nullopt;
    }
    return b;
}

// Must run while `w` is handling a paint event, as Qt allows painting on a widget only then;
// eventFilter calls it at that moment.
void paintBox(QWidget* w, const BoxLook& b) {
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF r = QRectF(w->rect()).adjusted(0, b.topInset, 0, 0);
    QPainterPath outline;
    if (b.radius <= 0) {
        outline.addRect(r);
    } else if (b.topCornersOnly) {
        const double d = 2.0 * b.radius;
        outline.moveTo(r.left(), r.bottom() + 1);
        outline.lineTo(r.left(), r.top() + b.radius);
        outline.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
        outline.lineTo(r.right() + 1 - b.radius, r.top());
        outline.arcTo(QRectF(r.right() + 1 - d, r.top(), d, d), 90, -90);
        outline.lineTo(r.right() + 1, r.bottom() + 1);
        outline.closeSubpath();
    } else {
        outline.addRoundedRect(r, b.radius, b.radius);
    }
    // An invalid colour stands for "none": without a background only the border is drawn, and
    // without a border the function ends after the fill.
    if (b.background.isValid()) p.fillPath(outline, b.background);
    if (!b.border.isValid() || b.borderWidth <= 0) return;
    if (b.sides == BoxLook::All) {
        // A pen is centred on its path, so the path is moved inwards by half the width to keep the
        // whole stroke inside the widget. For a 1 px border and radius 8 the path is inset by 0.5
        // and has radius 7.5, which puts the stroke's outer edge back on radius 8.
        const double half = b.borderWidth / 2.0;
        QPen pen(b.border, b.borderWidth);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const double radius = std::max(0.0, b.radius - half);
        p.drawRoundedRect(r.adjusted(half, half, -half, -half), radius, radius);
    } else {
        // Smoothing is switched off so that a thin straight line stays crisp.
        p.setRenderHint(QPainter::Antialiasing, false);
        const double y = b.sides == BoxLook::Top ? r.top() : r.bottom() + 1 - b.borderWidth;
        p.fillRect(QRectF(r.left(), y, r.width(), b.borderWidth), b.border);
    }
}

// The theme is set before the filter is installed, since eventFilter reads `m_theme` on the events
// it handles. As a child of `root` the object is deleted along with it, so `m_root` stays valid
// for its lifetime.
MainLooks::MainLooks(QWidget* root, const Theme& theme) : QObject(root), m_root(root) {
    setTheme(theme);
    qApp->installEventFilter(this);
}

// Taken out first, so that no event arrives while the members are being destroyed. The application
// object must still exist at this point.
MainLooks::~MainLooks() {
    qApp->removeEventFilter(this);
}

// Keeps only the address of `theme`, so the caller must keep that object alive until another one
// is set. The rules are rebuilt before any widget is touched because apply reads them.
void MainLooks::setTheme(const Theme& theme) {
    m_theme = &theme;
    m_rules.clear();
    // One rule a line: "selectors { declarations }".
    const QString sheet = mainStyleSheet(theme);
    for (const QString& line : sheet.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype brace = line.indexOf(QLatin1Char('{'));
        if (brace < 0) continue;
        Rule rule;
        rule.text = line;
        // Only the part before the brace is split, so commas inside a value such as `rgba(255, 93,
        // 93, 0.14)` do no harm.
        for (const QString& selector : line.left(brace).split(QLatin1Char(','))) {
            const QString s = selector.trimmed();
            if (s.startsWith(QLatin1Char('#'))) {
                qsizetype end = 1;
                // The name ends at a state or an attribute: `#menuQuit:hover` gives `menuQuit` and
                // `#editButton[editing="true"]` gives `editButton`. All rules of a widget thus
                // gather under its plain name. A space does not end the name, so a descendant
                // selector would never match.
                while (end < s.size() && s[end] != QLatin1Char(':') && s[end] != QLatin1Char('['))
                    ++end;
                rule.names.push_back(s.mid(1, end - 1));
            } else if (s.startsWith(QLatin1String("QPushButton[menuItem"))) {
                rule.menuItems = true;
            }
        }
        m_rules.push_back(std::move(rule));
    }
    // The root is handled here by itself, as findChildren does not include it and the filter skips
    // it too.
    apply(m_root);
    for (QWidget* w : m_root->findChildren<QWidget*>()) apply(w);
}

// Whole rules are passed on with their selectors, so Qt still decides about `:hover` and
// attributes. A menu item named `menuQuit` gets four rules, the two for menu items and its own
// two, in the order of the sheet.
void MainLooks::apply(QWidget* w) {
    const QString name = w->objectName();
    if (auto colour = textColour(name, *m_theme)) setTextColor(w, *colour);
    // Boxes get their colours only while painting, so a repaint is requested to make a new theme
    // visible.
    if (boxLook(w, *m_theme)) w->update();
    const bool menuItem = qobject_cast<QPushButton*>(w) && w->property("menuItem").toBool();
    QString sheet;
    for (const Rule& rule : m_rules) {
        if ((menuItem && rule.menuItems) || (!name.isEmpty() && rule.names.contains(name)))
            sheet += rule.text + QLatin1Char('\n');
    }
    // A widget that no rule matches keeps whatever style sheet it already has.
    if (sheet.isEmpty()) return;
    // Setting a style sheet makes Qt restyle the widget, and the same widget can come here from
    // both setTheme and a polish event, so an equal sheet is not set again.
    if (w->styleSheet() != sheet) w->setStyleSheet(sheet);
}

// Sees the events of the entire application and always returns false, so the widget still handles
// the event itself and draws its content over the box.
bool MainLooks::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The check for a widget is also what makes the static_cast below valid.
    if ((type != QEvent::Paint && type != QEvent::Polish) || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (type == QEvent::Polish) {
        // Widgets created after the last setTheme get their looks here, when Qt polishes them
        // before their first show. isAncestorOf is false for the root itself and for widgets in
        // another window.
        if (m_root->isAncestorOf(w)) apply(w);
    } else if (auto look = boxLook(w, *m_theme); look && m_root->isAncestorOf(w)) {
        paintBox(w, *look);
    }
    return false;
}

}  // namespace stintbar::views
