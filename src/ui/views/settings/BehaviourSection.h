// The settings' behaviour section: a row for each setting the table shows here (the idle
// threshold with a note where the desktop reports no idleness, opening the panel along the whole
// strip, the panel's delays), and start at login after the idle threshold.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QWidget>

#include "ui/views/ViewContext.h"

class QLabel;
class QVBoxLayout;

namespace stintbar::views {

class SettingControl;
class SettingRows;
class Theme;
class ToggleSwitch;

class BehaviourSection : public QWidget {
public:
    // `changed` follows what the section changed on its own (start at login).
    BehaviourSection(ViewContext context, SettingRows& rows, const Theme& theme,
                     std::function<void()> changed, QWidget* parent);
    ~BehaviourSection() override;

    // Reads whether the program starts at login; the switch shows it at the next render.
    void readAutostart();
    void render(const settings::AppSettings& s);
    void setTheme(const Theme& t);
    // The section's controls in the keyboard's order.
    void appendTabOrder(std::vector<QWidget*>& chain) const;

private:
    void addIdleNotes(QWidget* idleRow, QVBoxLayout* column);
    void addAutostart(SettingRows& rows, const Theme& theme, QVBoxLayout* column);
    void toggleAutostart(bool on);

    ViewContext m_context;
    std::function<void()> m_changed;
    bool m_autostart = false;
    std::optional<QString> m_autostartError;
    std::vector<std::unique_ptr<SettingControl>> m_controls;  // in the table's order
    QLabel* m_idleNote = nullptr;   // under the idle threshold where nothing reports idleness
    QLabel* m_trayNote = nullptr;   // where the desktop shows no tray
    QLabel* m_onTopNote = nullptr;  // where the window manager keeps nothing on top
    ToggleSwitch* m_autostartSwitch = nullptr;
    QLabel* m_autostartErrorLabel = nullptr;
};

}  // namespace stintbar::views
