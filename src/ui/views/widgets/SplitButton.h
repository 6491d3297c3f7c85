// Two buttons joined into one: the main action at the left and "!" at the right, which makes the
// one request active and pauses every other active one.
#pragma once

#include <functional>

#include <QIcon>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "ui/views/Themed.h"

namespace stintbar::views {

class SplitButton : public QWidget, public Themed {
public:
    enum class Tone { Accent, Muted };

    struct Options {
        QString mainText;  // the main content: text, an icon, or both
        QIcon mainIcon;
        QString mainTooltip;
        QString soloTooltip;
        Tone tone = Tone::Accent;
        int height = 26;
        int mainWidth = 0;  // a fixed main width; 0 sizes it by mainPadding instead
        int mainPadding = 10;
        int soloWidth = 17;
        double fontPx = 10;
        double soloFontPx = 12;
    };

    SplitButton(Options options, std::function<void()> mainAction, std::function<void()> soloAction,
                const Theme& theme, QWidget* parent = nullptr);
    void setTheme(const Theme& theme) override;
    QPushButton* mainButton() const { return m_main; }
    QPushButton* soloButton() const { return m_solo; }

private:
    Options m_options;
    QPushButton* m_main;
    QPushButton* m_solo;
};

}  // namespace stintbar::views
