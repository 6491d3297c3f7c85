// The behaviour section's rows, start at login and the notes about the desktop.
#include "ui/views/settings/BehaviourSection.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/views/Theme.h"
#include "ui/views/settings/SettingControl.h"
#include "ui/views/settings/SettingRows.h"
#include "ui/views/settings/ToggleSwitch.h"
#include "ui/views/widgets/Labels.h"

namespace stintbar::views {

// Builds a row for each setting the table lists for this section and, on meeting the idle
// threshold, adds the desktop notes and the start-at-login switch below it. render() uses those
// widgets without a null check, so the table must keep the idle threshold in this section. Setting
// values arrive with render(), the switch shows the cached m_autostart, and the notes follow what
// the host answers at that moment. A click on the switch runs toggleAutostart(), which calls the
// facility, reads the state back and reports through m_changed. It does not render, so the owner
// has to call render() for the outcome to show.
BehaviourSection::BehaviourSection(ViewContext context, SettingRows& rows, const Theme& theme,
                                   std::function<void()> changed, QWidget* parent)
    : QWidget(parent), m_context(context), m_changed(std::move(changed)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(rows.sectionHead(QStringLiteral("Chování"), this));
    // The spacer adds to the column's own 12 px, so -3 leaves 12 - 3 = 9 px between the heading
    // and the first row.
    column->addSpacing(9 - 12);
    for (const settings::Setting* setting : settings::settingsIn(settings::Section::Behaviour)) {
        m_controls.push_back(std::make_unique<SettingControl>(*setting, context, rows, theme));
        QWidget* row = m_controls.back()->row();
        // Both sides are wrapped as settings::Member so that pointers to members of different
        // types can be compared. This match alone fixes where the notes and the switch stand;
        // appendTabOrder() repeats it and has to change along with it.
        if (setting->member == settings::Member(&settings::AppSettings::idleThresholdMin)) {
            addIdleNotes(row, column);
            addAutostart(rows, theme, column);
        } else {
            row->setParent(this);
            column->addWidget(row);
        }
    }
}

// Defined here because the header only forward-declares SettingControl, and destroying the
// unique_ptrs in m_controls needs the complete type.
BehaviourSection::~BehaviourSection() = default;

// The idle row and its note share a block of their own, which keeps them 6 px apart while the
// outer column stays at 12 px. The other two notes go straight into the column.
void BehaviourSection::addIdleNotes(QWidget* idleRow, QVBoxLayout* column) {
    // Where the desktop reports no idleness the threshold has nothing to act on: said under it.
    auto* idleBlock = new QWidget(this);
    auto* idleColumn = new QVBoxLayout(idleBlock);
    idleColumn->setContentsMargins(0, 0, 0, 0);
    idleColumn->setSpacing(6);
    idleRow->setParent(idleBlock);
    idleColumn->addWidget(idleRow);
    m_idleNote = SettingRows::label(QStringLiteral("Toto prostředí nehlásí nečinnost."),
                                    bodyFont(10.5), idleBlock, "idleNotReported");
    m_idleNote->setWordWrap(true);
    // An explicit hide keeps the note hidden when its parent is shown; render() decides later. The
    // layout gives a hidden label no space.
    m_idleNote->hide();
    idleColumn->addWidget(m_idleNote);
    column->addWidget(idleBlock);
    // Without a tray its menu's window items are in the main window's menu: said here.
    m_trayNote = SettingRows::label(
        QStringLiteral("Toto prostředí nezobrazuje ikonu v oznamovací oblasti. „Reset pozic "
                       "oken“ a „Vrátit lišty navrch“ najdeš v nabídce hlavního okna."),
        bodyFont(10.5), this, "trayNotShown");
    m_trayNote->setWordWrap(true);
    m_trayNote->hide();
    column->addWidget(m_trayNote);
    // Where the window manager places every window itself and keeps none on top (Weston).
    m_onTopNote = SettingRows::label(
        QStringLiteral("Toto prostředí neumí udržet lištu nad ostatními okny ani ji umístit k "
                       "okraji obrazovky."),
        bodyFont(10.5), this, "onTopNotKept");
    m_onTopNote->setWordWrap(true);
    m_onTopNote->hide();
    column->addWidget(m_onTopNote);
}

void BehaviourSection::addAutostart(SettingRows& rows, const Theme& theme, QVBoxLayout* column) {
    // Not a setting of the record: the platform's start-at-login entry, read and written here.
    // On Linux and macOS the row names no other system.
    const QString autostartName = QStringLiteral("Spouštět po přihlášení");
    const QString autostartTip =
        QStringLiteral("Stintbar se přihlásí do lišty automaticky po přihlášení.");
    // Starts off whatever the system's entry says; readAutostart() and then render() bring it to
    // the real state.
    m_autostartSwitch = new ToggleSwitch(
        false, [this](bool on) { toggleAutostart(on); }, autostartTip, theme);
    m_autostartSwitch->setObjectName(QStringLiteral("autostartSwitch"));
    m_autostartSwitch->setAccessibleName(autostartName);
    m_autostartSwitch->setAccessibleDescription(autostartTip);
    auto* autostartBlock = new QWidget(this);
    auto* autostartColumn = new QVBoxLayout(autostartBlock);
    autostartColumn->setContentsMargins(0, 0, 0, 0);
    autostartColumn->setSpacing(6);
    autostartColumn->addWidget(rows.row(autostartName, autostartTip, m_autostartSwitch));
    m_autostartErrorLabel =
        SettingRows::label(QString(), bodyFont(10.5), autostartBlock, "autostartError");
    m_autostartErrorLabel->setWordWrap(true);
    m_autostartErrorLabel->hide();
    autostartColumn->addWidget(m_autostartErrorLabel);
    column->addWidget(autostartBlock);
}

// Without a host or a facility m_autostart is left alone, so a value that toggleAutostart() stored
// there survives. The error text is not touched either, which lets toggleAutostart() call this
// after a failure and keep its message.
void BehaviourSection::readAutostart() {
    bridge::AutostartFacility* facility =
        m_context.host.insideHost() ? m_context.host.autostart() : nullptr;
    if (!facility) return;
    try {
        m_autostart = facility->isEnabled();
    } catch (const std::exception&) {
        // The switch shows what was read last.
    }
}

void BehaviourSection::render(const settings::AppSettings& s) {
    for (const auto& control : m_controls) control->render(s);
    m_autostartSwitch->setOn(m_autostart);
    bridge::IdleReportFacility* idleReport =
        m_context.host.insideHost() ? m_context.host.idleReport() : nullptr;
    // A missing facility counts as unknown and keeps the note hidden; only a facility that answers
    // no brings it up. The tray note below follows the same rule.
    m_idleNote->setVisible(idleReport && !idleReport->reportsIdle());
    bridge::TrayFacility* tray = m_context.host.insideHost() ? m_context.host.tray() : nullptr;
    m_trayNote->setVisible(tray && !tray->shown());
    m_onTopNote->setVisible(m_context.host.insideHost() &&
                            !m_context.host.desktopKeepsOverlaysOnTop());
    // The message stays through later renders until the next toggle resets it.
    m_autostartErrorLabel->setVisible(m_autostartError.has_value());
    m_autostartErrorLabel->setText(m_autostartError.value_or(QString()));
}

void BehaviourSection::setTheme(const Theme& t) {
    setTextColor(m_autostartErrorLabel, t.danger);
    setTextColor(m_idleNote, t.text2);
    setTextColor(m_trayNote, t.text2);
    for (const auto& control : m_controls) control->setTheme(t);
}

// The switch follows the idle threshold's controls, as it does on screen, so Tab moves down the
// section without jumping.
void BehaviourSection::appendTabOrder(std::vector<QWidget*>& chain) const {
    for (const auto& control : m_controls) {
        control->appendTabOrder(chain);
        if (control->setting().member == settings::Member(&settings::AppSettings::idleThresholdMin))
            chain.push_back(m_autostartSwitch);
    }
}

// If enable() throws on switching on, its text is kept, readAutostart() finds the entry still off,
// and the next render() shows the switch off with the message under it.
void BehaviourSection::toggleAutostart(bool on) {
    m_autostartError.reset();
    bridge::AutostartFacility* facility =
        m_context.host.insideHost() ? m_context.host.autostart() : nullptr;
    if (!facility) {
        // With nothing to write to, the wish itself becomes the state, so the next render() keeps
        // the switch where the user put it.
        m_autostart = on;
        if (m_changed) m_changed();
        return;
    }
    try {
        if (on)
            facility->enable();
        else
            facility->disable();
    } catch (const std::exception& e) {
        m_autostartError = QString::fromStdString(e.what());
    }
    // The entry is read back instead of taking `on` as done, because the call may have failed. If
    // the reading fails too, the earlier value stands.
    readAutostart();
    // Reported after a failure as well, since the message appears only at a render().
    if (m_changed) m_changed();
}

}  // namespace stintbar::views
