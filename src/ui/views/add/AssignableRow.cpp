// The add dialog's row and its priority badge.
#include "ui/views/add/AssignableRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/settings/AppSettings.h"
#include "ui/views/widgets/Dot.h"
#include "ui/views/widgets/ElidedLabel.h"
#include "ui/views/widgets/Labels.h"
#include "ui/views/widgets/AccessibleRole.h"
#include "ui/views/widgets/KeyboardFocus.h"
#include "ui/views/widgets/RequestLinkButton.h"
#include "ui/views/widgets/SplitButton.h"

namespace stintbar::views {

namespace {

// Builds and paints one request row: the link button, an optional resolved mark, the text lines, a
// priority badge or estimate above the number, and the control at the right end. The constructor
// lays out the fixed parts once; afterwards setTheme recolours labels and buildControl replaces
// the control. The tracked state chooses between pausing, resuming and activating. A click only
// calls the store, and the control changes when setTracked brings the new state back.
QFont spaced(QFont font, double emSpacing) {
    // QFont takes an absolute distance here, so the em share is multiplied by the size: 0.04 at 10
    // px gives 0.4 px. The font has to be sized in pixels, as pixelSize returns -1 for one sized
    // in points.
    font.setLetterSpacing(QFont::AbsoluteSpacing, emSpacing * font.pixelSize());
    return font;
}

// The pause (two bars) and play (a triangle) symbols, drawn in the given colour.
QIcon symbolIcon(bool pause, const QColor& color) {
    QPixmap pixmap(QSize(24, 24));
    // A new pixmap has undefined content, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    if (pause) {
        // The bars span x 6 to 10 and 14 to 18, which centres the pair on x = 12 of the 24-pixel
        // square.
        p.drawRoundedRect(QRectF(6, 4, 4, 16), 1, 1);
        p.drawRoundedRect(QRectF(14, 4, 4, 16), 1, 1);
    } else {
        const QPointF triangle[] = {{7, 4}, {20, 12}, {7, 20}};
        p.drawPolygon(triangle, 3);
    }
    return QIcon(pixmap);
}

}  // namespace

// The comparison is exact and case-sensitive: "high" gives "Vysoká", while "High" or an empty
// string falls through to the last line.
PriorityLook priorityLook(const std::string& priority) {
    if (priority == "critical") return {QStringLiteral("Kritická"), QColor("#e5484d")};
    if (priority == "high") return {QStringLiteral("Vysoká"), QColor("#e8911b")};
    if (priority == "medium") return {QStringLiteral("Střední"), QColor("#3b82c4")};
    if (priority == "low") return {QStringLiteral("Nízká"), QColor("#6b9a4e")};
    return {QStringLiteral("Bez priority"), QColor("#6b7682")};
}

// The item is moved into m_item, so the body reads the member and not the parameter. The theme is
// kept by address and has to outlive the row or be replaced through setTheme.
AssignableRow::AssignableRow(ViewContext context, server::AssignableItem item, Kind kind,
                             const Theme& theme, QWidget* parent)
    : QFrame(parent), m_context(context), m_item(std::move(item)), m_kind(kind), m_theme(&theme) {
    setObjectName(QStringLiteral("assignableRow"));
    // A list item, not the "frame" of a QFrame, which screen readers skip as an inactive window.
    setAccessibleRole(this, QAccessible::ListItem);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(10, 7, 10, 7);
    m_row->setSpacing(10);
    const QString tno = QString::fromStdString(m_item.tno);

    RequestLinkButton::Options link;
    link.size = 26;
    link.iconPx = 13;
    link.filled = true;
    link.tooltip = "Otevřít " + tno + " v Kartexu (prostřední tlačítko: zkopírovat odkaz)";
    auto* open = new RequestLinkButton(context.host, tno, link, theme, this);
    open->setObjectName(QStringLiteral("rowOpen"));
    m_row->addWidget(open, 0, Qt::AlignVCenter);

    if (m_item.resolved) {
        auto* check = new QLabel(QStringLiteral("✓"), this);
        check->setObjectName(QStringLiteral("rowResolved"));
        check->setToolTip(QStringLiteral("Vyřešeno"));
        check->setAccessibleName(QStringLiteral("Vyřešeno"));
        check->setFont(bodyFont(15, QFont::Bold));
        // A fixed colour, the same in every theme, so setTheme leaves this mark alone.
        setTextColor(check, QColor("#3ddc84"));
        m_row->addWidget(check, 0, Qt::AlignVCenter);
    }

    auto* texts = new QWidget(this);
    texts->setObjectName(QStringLiteral("rowTexts"));
    auto* textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(1);
    // The field choice is read once, here: a later change of the setting does not alter a row that
    // already exists.
    const auto fields =
        settings::displayFields(m_item, context.settings.currentSettings().appFields);
    // The first field becomes the bold main line and the others smaller lines below it. The two
    // object names also decide which colour setTheme gives them.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        auto* line =
            new ElidedLabel(i == 0 ? QStringLiteral("rowText") : QStringLiteral("rowSubText"),
                            i == 0 ? bodyFont(12, QFont::DemiBold) : bodyFont(10.5), texts);
        // A small minimum lets long names shrink with the row instead of forcing it wider.
        line->setMinimumWidth(20);
        line->setFullText(QString::fromStdString(fields[i]));
        textColumn->addWidget(line);
    }
    m_row->addWidget(texts, 1, Qt::AlignVCenter);
    // Named by its number and texts, so that moving into the row says which request it is.
    QStringList spoken{tno};
    // For number T123456 with the fields A and B the spoken name is "T123456, A, B".
    for (const std::string& field : fields) spoken << QString::fromStdString(field);
    setAccessibleName(spoken.join(QStringLiteral(", ")));

    auto* side = new QWidget(this);
    auto* sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->setSpacing(2);
    // A helpdesk row shows the badge even without a priority, then as "Bez priority"; a plan row
    // shows an estimate only if it has one.
    if (m_kind == Kind::Helpdesk) {
        const PriorityLook look = priorityLook(m_item.priority);
        auto* badge = new QWidget(side);
        badge->setObjectName(QStringLiteral("rowPriority"));
        badge->setAccessibleName(look.label);
        auto* badgeRow = new QHBoxLayout(badge);
        badgeRow->setContentsMargins(0, 0, 0, 0);
        badgeRow->setSpacing(4);
        // Pushes the dot and the label to the right edge, in line with the number below.
        badgeRow->addStretch(1);
        badgeRow->addWidget(new Dot(6, look.color, badge), 0, Qt::AlignVCenter);
        auto* label = new QLabel(look.label.toUpper(), badge);
        label->setObjectName(QStringLiteral("rowPriorityLabel"));
        label->setFont(spaced(bodyFont(9, QFont::Bold), 0.04));
        setTextColor(label, look.color);
        badgeRow->addWidget(label);
        sideColumn->addWidget(badge);
    } else if (!m_item.est.empty()) {
        auto* est = new QLabel("≈" + QString::fromStdString(m_item.est), side);
        est->setObjectName(QStringLiteral("rowEstimate"));
        // Plain text, because QLabel would otherwise guess the format and could render markup
        // found in the server's text.
        est->setTextFormat(Qt::PlainText);
        est->setFont(monoFont(13, QFont::Bold));
        est->setAlignment(Qt::AlignRight);
        sideColumn->addWidget(est);
    }
    auto* number = new QLabel(tno, side);
    number->setObjectName(QStringLiteral("rowNumber"));
    number->setTextFormat(Qt::PlainText);
    number->setFont(monoFont(9.5));
    number->setAlignment(Qt::AlignRight);
    sideColumn->addWidget(number);
    m_row->addWidget(side, 0, Qt::AlignVCenter);

    // Runs before the first buildControl: m_controlBuilt is still false, so this call colours the
    // labels and the control is built once, not twice.
    setTheme(theme);
    buildControl();
}

void AssignableRow::setTracked(std::optional<Tracked> tracked) {
    // The comparison covers the id as well as the active flag, because the buttons capture the id:
    // a new id in the same state still needs a new control.
    if (m_controlBuilt && tracked == m_tracked) return;
    m_tracked = std::move(tracked);
    buildControl();
}

void AssignableRow::buildControl() {
    m_controlBuilt = true;
    // The old control may be the one whose click led here: it goes on the next turn, and focus
    // moves on to the new one in its place.
    QPointer<QWidget> old = m_control;
    // Read before the hide below, since hiding a focused widget takes the focus away from it.
    const bool hadFocus = holdsFocus(old);
    if (m_control) {
        m_control->hide();
        // The old control lives on until the event loop deletes it. Without its name, a lookup by
        // object name cannot find it in place of a new control of the same name.
        m_control->setObjectName(QString());
        m_control->deleteLater();
    }
    // The click handlers capture this reference, which refers to the store itself and not to the
    // row, so the store has to outlive the buttons.
    store::Store& store = m_context.store;
    const Theme& theme = *m_theme;
    const QString tno = QString::fromStdString(m_item.tno);
    // Three cases: tracked and active gives pause, tracked but paused gives resume with a solo
    // option, and untracked gives activate with a solo option.
    if (m_tracked && m_tracked->active) {
        auto* pause = new QPushButton(this);
        pause->setObjectName(QStringLiteral("rowPause"));
        pause->setIcon(symbolIcon(true, theme.text));
        pause->setToolTip(QStringLiteral("Pozastavit"));
        pause->setAccessibleName(QStringLiteral("Pozastavit ") + tno);
        pause->setFixedSize(45, 26);
        pause->setCursor(Qt::PointingHandCursor);
        pause->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; background: %2;"
                                            " border-radius: %3px; }")
                                 .arg(css(theme.border2), css(theme.surface3))
                                 .arg(theme.radiusSm));
        // The id is copied, so it stays valid if the click leads back to setTracked, which
        // overwrites m_tracked.
        connect(pause, &QPushButton::clicked, this,
                [&store, id = m_tracked->id] { store.pauseRow(id); });
        m_control = pause;
    } else if (m_tracked) {
        SplitButton::Options o;
        o.mainIcon = symbolIcon(false, theme.accent);
        o.mainTooltip = QStringLiteral("Spustit");
        o.soloTooltip = QStringLiteral("Spustit jen tento — pozastavit všechny ostatní aktivní");
        o.mainWidth = 28;
        o.fontPx = 11;
        const std::string id = m_tracked->id;
        auto* split = new SplitButton(
            o, [&store, id] { store.resumeRow(id); }, [&store, id] { store.soloRow(id); }, theme,
            this);
        split->setObjectName(QStringLiteral("rowResume"));
        split->mainButton()->setAccessibleName(QStringLiteral("Spustit ") + tno);
        split->soloButton()->setAccessibleName(QStringLiteral("Spustit jen ") + tno);
        split->soloButton()->setAccessibleDescription(o.soloTooltip);
        m_control = split;
    } else {
        SplitButton::Options o;
        o.mainText = QStringLiteral("Aktivovat");
        o.mainTooltip = QStringLiteral("Aktivovat — začne přijímat logovaný čas");
        o.soloTooltip = QStringLiteral("Aktivovat jen tento — pozastavit všechny ostatní aktivní");
        o.mainPadding = 11;
        o.fontPx = 10.5;
        const server::AssignableItem item = m_item;
        // The task stays empty: the next name refresh fills it from the server.
        auto* split = new SplitButton(
            o, [&store, item] { store.activateAssignable(item.tno, item.project, item.desc, {}); },
            [&store, item] { store.soloActivateAssignable(item.tno, item.project, item.desc, {}); },
            theme, this);
        split->setObjectName(QStringLiteral("rowActivate"));
        split->mainButton()->setAccessibleName(QStringLiteral("Aktivovat ") + tno);
        split->mainButton()->setAccessibleDescription(o.mainTooltip);
        split->soloButton()->setAccessibleName(QStringLiteral("Aktivovat jen ") + tno);
        split->soloButton()->setAccessibleDescription(o.soloTooltip);
        m_control = split;
    }
    m_row->addWidget(m_control, 0, Qt::AlignVCenter);
    if (hadFocus) {
        // A child added to a visible parent starts out hidden, so it is shown before it is given
        // the focus.
        m_control->show();
        // The control may take the focus itself or hold buttons that do; if neither is found, the
        // focus is left where it is.
        QWidget* first = isTabStop(m_control) ? m_control.data() : firstTabStop(m_control);
        if (first) first->setFocus(Qt::OtherFocusReason);
    }
}

void AssignableRow::setTheme(const Theme& theme) {
    m_theme = &theme;
    // Labels are found by the object names given in the constructor, so renaming one there without
    // changing it here leaves it uncoloured. The priority label is not included, as its colour
    // comes from the priority.
    for (auto* label : findChildren<QLabel*>(QStringLiteral("rowText")))
        setTextColor(label, theme.text);
    for (auto* label : findChildren<QLabel*>(QStringLiteral("rowSubText")))
        setTextColor(label, theme.text2);
    for (auto* label : findChildren<QLabel*>(QStringLiteral("rowEstimate")))
        setTextColor(label, theme.text2);
    for (auto* label : findChildren<QLabel*>(QStringLiteral("rowNumber")))
        setTextColor(label, theme.text3);
    // The icons and style sheets have the theme's colours built in, so a new theme needs a new
    // control, in the same tracked state.
    if (m_controlBuilt) buildControl();
    update();
}

void AssignableRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_theme->border, 1));
    p.setBrush(m_theme->surface2);
    // Moving in by half a pixel keeps the 1-pixel outline inside the widget: at a width of 100 the
    // path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_theme->radiusSm,
                      m_theme->radiusSm);
}

}  // namespace stintbar::views
