// The per-day editor of idle or away time: a copy of the days that the user lowers or clears day
// by day, confirmed as a whole or dropped.
#pragma once

#include <functional>
#include <map>

#include <QColor>
#include <QString>

#include "ui/core/TrackerState.h"
#include "ui/views/widgets/DialogFrame.h"

class QLabel;
class QSlider;
class QVBoxLayout;

namespace stintbar::views {

class DialogButton;
class DialogHeader;

class DayAmountsEditor : public DialogFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 440;
    static constexpr int kListMaxHeight = 340;

    struct Options {
        QString title;
        QString hint;
        // The colour of the amounts: --idle or the away blue.
        QColor color;
        core::DayMap days;
        core::DateKey today;  // for the day labels
    };

    // An overlay over `window`. Confirming calls `onConfirm` with the edited copy and then
    // `onClose`; "✕" or a click beside the dialog only calls `onClose`. The editor deletes itself
    // after either.
    DayAmountsEditor(Options options, std::function<void(const core::DayMap&)> onConfirm,
                     std::function<void()> onClose, const Theme& theme, QWidget* window);

    // The copy as edited so far.
    const core::DayMap& edited() const { return m_copy; }
    void setTheme(const Theme& theme) override;

private:
    struct Row {
        QWidget* box = nullptr;
        QLabel* day = nullptr;
        QLabel* ago = nullptr;
        QSlider* slider = nullptr;
        QLabel* value = nullptr;
        QWidget* remove = nullptr;
    };

    void addRow(const core::DateKey& day, double value);
    void removeDay(const core::DateKey& day);
    void showSum();
    void styleRow(const Row& row);
    void finish(bool confirmed);

    Options m_options;
    std::function<void(const core::DayMap&)> m_onConfirm;
    std::function<void()> m_onClose;
    const Theme* m_theme;
    core::DayMap m_copy;
    std::map<core::DateKey, Row> m_rows;
    DialogHeader* m_header = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_sum = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QLabel* m_empty = nullptr;
    DialogButton* m_confirm = nullptr;
    bool m_finished = false;
};

}  // namespace stintbar::views
