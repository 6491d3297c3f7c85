// A warning with a triangle, a title, a text, an optional error and an optional action button.
#pragma once

#include <functional>
#include <optional>

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "ui/views/Themed.h"

namespace stintbar::views {

class PaintedBox;
class WarningMark;

class WarningBanner : public QWidget, public Themed {
public:
    struct Options {
        QString title;
        QString text;
        std::optional<QString> error;
        QString actionLabel;  // the button shows only with both a label and an action
        QString actionTooltip;
        std::function<void()> action;
        bool busy = false;
        int extraSpacing = 0;  // space above the banner, in px
    };

    WarningBanner(Options options, const Theme& theme, QWidget* parent = nullptr);
    void setTheme(const Theme& theme) override;

    void setError(const std::optional<QString>& error);
    void setText(const QString& text);
    // While busy the button is disabled and dimmed; views change its label with it.
    void setBusy(bool busy);
    void setActionLabel(const QString& label);
    // The action button, or null when the banner has none.
    QPushButton* actionButton() const { return m_button; }

private:
    PaintedBox* m_box;
    WarningMark* m_icon;
    QLabel* m_title;
    QLabel* m_text;
    QLabel* m_error;
    QPushButton* m_button = nullptr;
    const Theme* m_theme;
};

}  // namespace stintbar::views
