// Reading, limiting and showing a number field's value.
#include "ui/views/settings/NumberField.h"

#include <QRegularExpression>
#include <QSignalBlocker>
#include <QWheelEvent>

#include "ui/views/settings/NumberReading.h"

namespace stintbar::views {

NumberField::NumberField(int min, int max, int step, const QString& suffix, QWidget* parent)
    : QSpinBox(parent) {
    setRange(min, max);
    setSingleStep(step);
    setSuffix(suffix);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Every keystroke that leaves a number writes it; leaving the field shows what was stored.
    setKeyboardTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}

void NumberField::showValue(int value) {
    if (value == this->value()) return;
    const QSignalBlocker quiet(this);
    setValue(value);
}

QString NumberField::number(const QString& text) const {
    QString t = text;
    if (!suffix().isEmpty() && t.endsWith(suffix())) t.chop(suffix().size());
    return t.trimmed();
}

QValidator::State NumberField::validate(QString& input, int&) const {
    const QString t = number(input);
    if (t.isEmpty()) return QValidator::Acceptable;
    static const QRegularExpression numberLike(QStringLiteral("^[+-]?[0-9]*([.,][0-9]*)?$"));
    if (!numberLike.match(t).hasMatch()) return QValidator::Invalid;
    // "-", "." and the like on the way to a number.
    return readNumber(t) ? QValidator::Acceptable : QValidator::Intermediate;
}

int NumberField::valueFromText(const QString& text) const {
    return static_cast<int>(readSettingNumber(number(text), minimum(), maximum()));
}

void NumberField::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QSpinBox::wheelEvent(event);
}

}  // namespace stintbar::views
