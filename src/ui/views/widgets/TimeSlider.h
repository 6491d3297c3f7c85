// A slider over an amount of time in whole seconds. The keys step it by a minute (Page keys by
// a quarter of an hour), and assistive technology reads its value in words ("1 hodina 5 minut")
// rather than as a count of seconds: as the value's text and as the accessible description, which
// is what the AT-SPI bridge carries (its value is a bare number).
#pragma once

#include <functional>

#include <QSlider>
#include <QString>

namespace stintbar::views {

class TimeSlider : public QSlider {
    Q_OBJECT
public:
    static constexpr int kStepSeconds = 60;
    static constexpr int kPageSeconds = 15 * 60;

    explicit TimeSlider(QWidget* parent = nullptr);

    // For a slider whose value is not seconds (a percentage of a total): the seconds it stands
    // for. By default the value itself.
    void setSecondsOf(std::function<double(int)> secondsOf);
    double secondsOf(int value) const;
    // The value as read aloud.
    QString spokenValue() const;
    // Shows a value that the program moves (an amount that follows the growing time): while the
    // slider has focus it moves only when it would be read differently, so that a screen reader
    // does not announce it again every second.
    void showValue(int value);
    // Brings the spoken words up to date after what secondsOf() reads has changed (a growing
    // total behind a percentage). Changes the description only when the words change.
    void refreshSpoken();

private:
    std::function<double(int)> m_secondsOf;
};

}  // namespace stintbar::views
