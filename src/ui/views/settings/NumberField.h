// The settings window's number field: a spin box over whole values with its unit after the
// number, stepped by the arrow and Page keys, that refuses what is not a number.
#pragma once

#include <QSpinBox>

namespace stintbar::views {

class NumberField : public QSpinBox {
public:
    // Whole values from `min` to `max`, the arrows stepping by `step` (the Page keys by ten
    // steps); `suffix` is the unit with its space (" min").
    NumberField(int min, int max, int step, const QString& suffix, QWidget* parent = nullptr);

    // Shows a value that the program set (another window's change); no change is reported.
    void showValue(int value);

protected:
    // What is typed is read as it is typed: a decimal point or comma is rounded, halves
    // upwards, a value beyond the range is held to it, and an empty field is the lowest value.
    // Letters and other characters are refused.
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
    // The wheel steps the field only while it has the focus: otherwise it scrolls the window.
    void wheelEvent(QWheelEvent* event) override;

private:
    QString number(const QString& text) const;
};

}  // namespace stintbar::views
