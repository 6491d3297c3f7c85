// The segmented choice's buttons, their selection and the shared border.
#include "ui/views/settings/SegmentedChoice.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>

namespace stintbar::views {

namespace {

// One option. Its checked state shows the setting: a click only asks for the value.
class SegmentButton : public QPushButton {
public:
    SegmentButton(const QString& label, QWidget* parent) : QPushButton(label, parent) {
        setCheckable(true);
        // Checkable and exclusive among its siblings: a radio button to assistive technology.
        setAutoExclusive(true);
    }

protected:
    void nextCheckState() override {}
    void focusInEvent(QFocusEvent* event) override {
        QPushButton::focusInEvent(event);
        // Qt leaves only the focused button of an exclusive group a Tab stop; every option of
        // the row stays one, as the row of buttons it looks like.
        for (auto* b : parentWidget()->findChildren<SegmentButton*>(Qt::FindDirectChildrenOnly))
            b->setFocusPolicy(Qt::StrongFocus);
    }
};

}  // namespace

SegmentedChoice::SegmentedChoice(std::vector<Option> options, const std::string& value,
                                 std::function<void(const std::string&)> onChange,
                                 const Theme& theme, QWidget* parent)
    : QWidget(parent),
      m_options(std::move(options)),
      m_value(value),
      m_onChange(std::move(onChange)),
      m_theme(&theme) {
    setObjectName(QStringLiteral("segmentedChoice"));
    auto* row = new QHBoxLayout(this);
    // 1 px for the outer border, 1 px lines between the buttons.
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(1);
    for (const Option& option : m_options) {
        auto* b = new SegmentButton(option.label, this);
        b->setObjectName(QStringLiteral("segment_") + QString::fromStdString(option.value));
        b->setFont(bodyFont(11.5, QFont::DemiBold));
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this, v = option.value] {
            if (m_onChange) m_onChange(v);
        });
        // Assistive technology checks a radio button through toggle(), which emits no click.
        // The button keeps showing the setting until the owner answers, and the check becomes
        // the click it stands for. (Unchecks are the exclusive group following a check.)
        connect(b, &QAbstractButton::toggled, this, [this, b](bool checked) {
            if (!checked) return;
            showSelection();
            b->click();
        });
        row->addWidget(b);
        m_buttons.push_back(b);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    restyle();
}

// Gives null for a value that is not among the options.
QPushButton* SegmentedChoice::button(const std::string& value) const {
    for (std::size_t i = 0; i < m_options.size(); ++i) {
        if (m_options[i].value == value) return m_buttons[i];
    }
    return nullptr;
}

// Does not call the change handler: that hangs on `clicked`, which setChecked() does not emit. A
// value that matches no option leaves all buttons unselected.
void SegmentedChoice::setValue(const std::string& value) {
    m_value = value;
    restyle();
}

void SegmentedChoice::setTheme(const Theme& theme) {
    m_theme = &theme;
    restyle();
}

void SegmentedChoice::showSelection() {
    if (QPushButton* selected = button(m_value)) {
        // Checking it unchecks the others: the group is exclusive.
        const QSignalBlocker quiet(selected);
        selected->setChecked(true);
        return;
    }
    // A value of none of the options: an exclusive group cannot be left with none checked
    // without lifting the exclusivity for a moment.
    for (QPushButton* b : m_buttons) {
        const QSignalBlocker quiet(b);
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

void SegmentedChoice::restyle() {
    const Theme& t = *m_theme;
    showSelection();
    for (std::size_t i = 0; i < m_options.size(); ++i) {
        const bool selected = m_options[i].value == m_value;
        QPushButton* b = m_buttons[i];
        // The outer corners follow the border's radius; the inner ones are square.
        const int r = t.radiusSm - 1;
        const int left = i == 0 ? r : 0;
        const int right = i + 1 == m_options.size() ? r : 0;
        b->setStyleSheet(
            QStringLiteral("QPushButton { border: none; padding: 5px 12px; background: %1;"
                           " color: %2; border-top-left-radius: %3px;"
                           " border-bottom-left-radius: %3px; border-top-right-radius: %4px;"
                           " border-bottom-right-radius: %4px; }")
                .arg(selected ? css(t.accent) : QStringLiteral("transparent"),
                     css(selected ? t.accentFg : t.text2))
                .arg(left)
                .arg(right));
    }
    update();
}

void SegmentedChoice::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Theme& t = *m_theme;
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(t.border2, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(outline, t.radiusSm, t.radiusSm);
    // The lines between the buttons.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (std::size_t i = 1; i < m_buttons.size(); ++i) {
        // The gap is the pixel just before a button: one that starts at x = 80 has its line at x =
        // 79. The line leaves out the top and bottom pixel, where the outer border runs.
        const int x = m_buttons[i]->geometry().left() - 1;
        p.fillRect(QRect(x, 1, 1, height() - 2), t.border2);
    }
}

}  // namespace stintbar::views
