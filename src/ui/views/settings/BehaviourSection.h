// The settings' behaviour section: the idle threshold (with a note where the desktop reports no
// idleness), start at login, opening the panel along the whole strip, and the panel's delays.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QWidget>

#include "ui/views/ViewContext.h"

class QLabel;
class QLineEdit;

namespace stintbar::views {

class SettingRows;
class Theme;
class ToggleSwitch;

class BehaviourSection : public QWidget {
public:
    // `changed` follows what the section changed on its own (start at login).
    BehaviourSection(ViewContext context, SettingRows& rows, const Theme& theme,
                     std::function<void()> changed, QWidget* parent);

    // Reads whether the program starts at login; the switch shows it at the next render.
    void readAutostart();
    void render(const settings::AppSettings& s);
    void setTheme(const Theme& t);
    // The section's controls in the keyboard's order.
    void appendTabOrder(std::vector<QWidget*>& chain) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct NumberRow {
        QLineEdit* field;
        std::string key;
        std::function<double(const QString&)> read;
        std::function<double(const settings::AppSettings&)> stored;
        double step;
    };

    void toggleAutostart(bool on);
    void numberEdited(const NumberRow& row);
    void showStored(const NumberRow& row);

    ViewContext m_context;
    std::function<void()> m_changed;
    bool m_autostart = false;
    std::optional<QString> m_autostartError;
    std::vector<NumberRow> m_numbers;  // idle threshold, show delay, hide delay
    QLabel* m_idleNote = nullptr;      // under the idle threshold where nothing reports idleness
    QLabel* m_trayNote = nullptr;      // where the desktop shows no tray
    QLabel* m_onTopNote = nullptr;     // where the window manager keeps nothing on top
    ToggleSwitch* m_autostartSwitch = nullptr;
    QLabel* m_autostartErrorLabel = nullptr;
    ToggleSwitch* m_fullWidthSwitch = nullptr;
};

}  // namespace stintbar::views
