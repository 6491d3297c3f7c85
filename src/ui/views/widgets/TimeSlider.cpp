// The time slider and the accessible interface that reads its value in words.
#include "ui/views/widgets/TimeSlider.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "ui/core/SpokenTime.h"

namespace stintbar::views {

namespace {

// Gives a horizontal slider a value that is read aloud in words, and an accessible interface that
// hands those words to assistive technology. The value passes through secondsOf() into
// spokenValue(), which both the interface's Value text and refreshSpoken() read. A change of
// value, range or conversion runs refreshSpoken(), which keeps the accessible description in step.
// The interface stores nothing itself: its answers come from the live slider.
class AccessibleTimeSlider : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleTimeSlider(TimeSlider* slider)
        : QAccessibleWidget(slider, QAccessible::Slider) {}

    // The cast to the base is needed: with two bases, the value part can lie at another address
    // than `this`, and the caller gets only a void pointer.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return slider()->spokenValue();
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return slider()->value(); }
    void setCurrentValue(const QVariant& value) override { slider()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return slider()->maximum(); }
    QVariant minimumValue() const override { return slider()->minimum(); }
    QVariant minimumStepSize() const override { return slider()->singleStep(); }

private:
    TimeSlider* slider() const { return static_cast<TimeSlider*>(widget()); }
};

// Null tells Qt that this factory does not serve the class, so that it goes on looking elsewhere.
QAccessibleInterface* timeSliderFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(TimeSlider::staticMetaObject.className())) return nullptr;
    if (auto* slider = qobject_cast<TimeSlider*>(object)) return new AccessibleTimeSlider(slider);
    return nullptr;
}

}  // namespace

TimeSlider::TimeSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    // A static local runs its initialiser once, so further sliders do not install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(&timeSliderFactory);
        return true;
    }();
    (void)installed;
    setSingleStep(kStepSeconds);
    setPageStep(kPageSeconds);
    connect(this, &QSlider::valueChanged, this, &TimeSlider::refreshSpoken);
    connect(this, &QSlider::rangeChanged, this, &TimeSlider::refreshSpoken);
    refreshSpoken();
}

void TimeSlider::refreshSpoken() {
    // Only a change of the words is announced; the same words again stay silent.
    const QString words = spokenValue();
    if (accessibleDescription() != words) setAccessibleDescription(words);
}

void TimeSlider::setSecondsOf(std::function<double(int)> secondsOf) {
    m_secondsOf = std::move(secondsOf);
    refreshSpoken();
}

double TimeSlider::secondsOf(int value) const {
    return m_secondsOf ? m_secondsOf(value) : static_cast<double>(value);
}

void TimeSlider::showValue(int value) {
    if (value == this->value()) return;
    // Compares the words, not the numbers. A slider held by the mouse is not held back here, and a
    // value outside the range goes on to setValue(), which clamps it.
    const bool readAlike =
        QString::fromStdString(core::spokenDuration(secondsOf(value))) == spokenValue();
    if (hasFocus() && !isSliderDown() && readAlike && value >= minimum() && value <= maximum())
        return;
    setValue(value);
}

QString TimeSlider::spokenValue() const {
    return QString::fromStdString(core::spokenDuration(secondsOf(value())));
}

}  // namespace stintbar::views
