// The rows of the field list editor, updated in place.
#include "ui/views/settings/FieldListEditor.h"
#include "ui/views/widgets/Labels.h"
#include "ui/views/widgets/PaintedBox.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace stintbar::views {

namespace {

// The up and down buttons draw a 9 px arrow rather than a glyph, so that they look alike in
// every font.
class ArrowButton : public QPushButton {
public:
    // The size is fixed at 22 by 17, so the arrow's centre is at (11, 8.5) whatever the font or
    // style asks for.
    ArrowButton(bool up, QWidget* parent) : QPushButton(parent), m_up(up) {
        setFixedSize(22, 17);
        setCursor(Qt::PointingHandCursor);
    }
    // These colours are plain members without a value until styleRows fills them in, which
    // ensureRows sees to for newly made rows.
    QColor border;
    QColor arrow;
    int radius = 5;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Disabled ones at opacity .3.
        if (!isEnabled()) p.setOpacity(0.3);
        p.setPen(QPen(border, 1));
        p.setBrush(Qt::NoBrush);
        // A 1 px pen is centred on its path, so the half pixel inset puts the line on whole pixels
        // and keeps it inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        const QPointF c = QRectF(rect()).center();
        const double half = 4.5;
        // y grows downwards, so the sign turns the arrow. For the up button the ends lie at 8.5 +
        // 2.25 = 10.75 and the tip at 8.5 - 2.25 = 6.25; for the down button the two are
        // exchanged. The ends are 4.5 to either side, which makes the 9 px.
        const double rise = m_up ? -2.25 : 2.25;
        QPen pen(arrow, 1.5);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.drawPolyline(QPolygonF({QPointF(c.x() - half, c.y() - rise), QPointF(c.x(), c.y() + rise),
                                  QPointF(c.x() + half, c.y() - rise)}));
        // The base class's painting is not called, so the keyboard focus has to be drawn here: a
        // second outline, one pixel inside the border.
        if (hasFocus()) {
            p.setPen(QPen(arrow, 1));
            p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), radius, radius);
        }
    }

private:
    bool m_up;
};

}  // namespace

QString fieldLabel(const std::string& field) {
    if (field == "project") return QStringLiteral("Projekt");
    if (field == "requirement") return QStringLiteral("Požadavek");
    if (field == "task") return QStringLiteral("Úkol");
    if (field == "tno") return QStringLiteral("ID úkolu (T)");
    return QString::fromStdString(field);
}

// The theme is kept as a pointer and must stay alive until setTheme gives another. The layout has
// to exist before render, since ensureRows adds the row boxes to it.
FieldListEditor::FieldListEditor(Fields fields, std::function<void(const Fields&)> onChange,
                                 bool highlightFirst, const Theme& theme, QWidget* parent)
    : QWidget(parent),
      m_fields(std::move(fields)),
      m_onChange(std::move(onChange)),
      m_highlightFirst(highlightFirst),
      m_theme(&theme) {
    setObjectName(QStringLiteral("fieldListEditor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    render();
}

// This is the way a change comes back: a click hands a new list to `onChange`, the owner stores it
// and passes the result here. It does not call `onChange` itself, so the answer starts no second
// round, and an equal list costs nothing.
void FieldListEditor::setFields(const Fields& fields) {
    if (fields == m_fields) return;
    m_fields = fields;
    render();
}

void FieldListEditor::setTheme(const Theme& theme) {
    m_theme = &theme;
    // Both calls are needed: styleRows colours the boxes, buttons and tags, while the label's
    // colour depends on whether the field is shown and is set by render.
    styleRows();
    render();
}

void FieldListEditor::styleRows() {
    const Theme& theme = *m_theme;
    for (Row& row : m_rows) {
        row.toggle->setTheme(theme);
        for (QPushButton* b : {row.up, row.down}) {
            // The row holds plain QPushButton and QWidget pointers, because ArrowButton is known
            // only in this file. The casts hold as long as ensureRows is the one place that makes
            // rows, with these very types.
            auto* arrow = static_cast<ArrowButton*>(b);
            arrow->border = theme.border2;
            arrow->arrow = theme.text2;
            // Setting the plain colour members does not repaint the button, so it is asked for
            // here.
            arrow->update();
        }
        static_cast<PaintedBox*>(row.box)->setLook(theme.surface2, theme.border, theme.radiusSm);
        row.tag->setStyleSheet(
            QStringLiteral("QLabel { color: %1; border: 1px solid %1; border-radius: 4px;"
                           " padding: 0 4px; }")
                .arg(css(theme.accentInk)));
    }
}

// Fits the number of rows to the number of fields, adding and removing at the end only. A row
// belongs to a position, not to a field: after a move the widgets stay where they are and render
// gives them other texts. So the index that each handler captures stays right for the row's whole
// life.
void FieldListEditor::ensureRows() {
    // There are as many rows as fields; a valid list always has four, so the rows are made
    // once and only their texts and states change.
    const std::size_t before = m_rows.size();
    while (m_rows.size() < m_fields.size()) {
        const std::size_t index = m_rows.size();
        Row row;
        // A row's box: --surface2 with a --border line and the small radius.
        auto* box = new PaintedBox(this);
        box->setObjectName(QStringLiteral("fieldRow"));
        row.box = box;
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(8, 4, 8, 4);
        line->setSpacing(8);
        row.label = new QLabel(box);
        row.label->setObjectName(QStringLiteral("fieldLabel"));
        row.label->setFont(bodyFont(12, QFont::DemiBold));
        row.tag = new QLabel(QStringLiteral("hlavní"), box);
        row.tag->setObjectName(QStringLiteral("fieldMainTag"));
        QFont tagFont = bodyFont(8.5, QFont::Bold);
        // The spacing is 0.04 of the font size: 0.04 * 8.5 = 0.34.
        tagFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.04 * 8.5);
        tagFont.setCapitalization(QFont::AllUppercase);
        row.tag->setFont(tagFont);
        row.up = new ArrowButton(true, box);
        row.up->setObjectName(QStringLiteral("fieldUp"));
        row.up->setToolTip(QStringLiteral("Posunout nahoru"));
        row.down = new ArrowButton(false, box);
        row.down->setObjectName(QStringLiteral("fieldDown"));
        row.down->setToolTip(QStringLiteral("Posunout dolů"));
        // The switch starts off and gets its real state from render. Its handler ignores the state
        // it is given, since toggle works from the stored list.
        row.toggle = new ToggleSwitch(
            false, [this, index](bool) { toggle(index); }, QString(), *m_theme,
            ToggleSwitch::Size::Sm, box);
        row.toggle->setObjectName(QStringLiteral("fieldToggle"));
        connect(row.up, &QPushButton::clicked, this, [this, index] { move(index, -1); });
        connect(row.down, &QPushButton::clicked, this, [this, index] { move(index, +1); });
        line->addWidget(row.label);
        line->addWidget(row.tag);
        line->addStretch(1);
        auto* controls = new QHBoxLayout;
        controls->setSpacing(4);
        controls->addWidget(row.up);
        controls->addWidget(row.down);
        controls->addWidget(row.toggle);
        line->addLayout(controls);
        layout()->addWidget(box);
        m_rows.push_back(row);
    }
    while (m_rows.size() > m_fields.size()) {
        // The label, tag, buttons and switch are children of the box and go with it. The row's
        // pointers are dangling from here on, so the row is dropped at once.
        delete m_rows.back().box;
        m_rows.pop_back();
    }
    // New rows have no colours yet. Rows that were there before keep theirs, so nothing needs
    // styling when the list only shrank or stayed as long.
    if (m_rows.size() > before) styleRows();
}

// Brings every row in line with m_fields. ensureRows comes first, so that m_rows and m_fields have
// the same length and one index serves both.
void FieldListEditor::render() {
    ensureRows();
    bool tagged = false;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const settings::FieldChoice& f = m_fields[i];
        Row& row = m_rows[i];
        const QString label = fieldLabel(f.field);
        row.label->setText(label);
        setTextColor(row.label, f.show ? m_theme->text : m_theme->text3);
        // Only the first shown field gets the tag. With the fields hidden, shown, shown, the
        // second row is tagged: the first fails on `show`, and the third finds `tagged` already
        // set. With no field shown there is no tag.
        const bool tag = m_highlightFirst && f.show && !tagged;
        tagged = tagged || tag;
        row.tag->setVisible(tag);
        // The first row cannot go up nor the last one down; a single row has both buttons
        // disabled.
        row.up->setEnabled(i > 0);
        row.down->setEnabled(i + 1 < m_rows.size());
        const QString toggleTip = f.show ? QStringLiteral("Skrýt") : QStringLiteral("Zobrazit");
        row.toggle->setToolTip(toggleTip);
        row.toggle->setOn(f.show);
        // The buttons show only symbols: their names are their tooltips, with the row's field.
        row.up->setAccessibleName(QStringLiteral("Posunout nahoru: ") + label);
        row.down->setAccessibleName(QStringLiteral("Posunout dolů: ") + label);
        // The switch is named after what it shows; its checked state says whether it does
        // ("Zobrazit: Projekt, zaškrtnuto"), where the tooltip names the action.
        row.toggle->setAccessibleName(QStringLiteral("Zobrazit: ") + label);
    }
}

// Asks for the list with two neighbours exchanged. The index is unsigned, so a step of -1 works by
// wrapping around: from 2 it gives 1, and from 0 it gives the largest std::size_t. That is why the
// one test against the size catches both ends of the list.
void FieldListEditor::move(std::size_t index, int step) {
    const std::size_t other = index + step;
    if (index >= m_fields.size() || other >= m_fields.size()) return;
    // The change is made in a copy. m_fields, and with it what the rows show, stays as it is until
    // the owner calls setFields.
    Fields next = m_fields;
    std::swap(next[index], next[other]);
    if (m_onChange) m_onChange(next);
}

// Flips the stored state rather than reading the switch, so the list stays the one source of what
// is shown. As in move, the result is only offered to the owner.
void FieldListEditor::toggle(std::size_t index) {
    if (index >= m_fields.size()) return;
    Fields next = m_fields;
    next[index].show = !next[index].show;
    if (m_onChange) m_onChange(next);
}

}  // namespace stintbar::views
