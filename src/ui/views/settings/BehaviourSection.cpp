// The behaviour section's fields and switches.
#include "ui/views/settings/BehaviourSection.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/views/Theme.h"
#include "ui/views/settings/NumberReading.h"
#include "ui/views/settings/SettingRows.h"
#include "ui/views/settings/ToggleSwitch.h"
#include "ui/views/widgets/Labels.h"

namespace stintbar::views {

using nlohmann::json;

BehaviourSection::BehaviourSection(ViewContext context, SettingRows& rows, const Theme& theme,
                                   std::function<void()> changed, QWidget* parent)
    : QWidget(parent), m_context(context), m_changed(std::move(changed)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(rows.sectionHead(QStringLiteral("Chování"), this));
    column->addSpacing(9 - 12);

    QWidget* row = nullptr;
    QLineEdit* idle = rows.numberField(
        "idleThreshold", QStringLiteral("Práh nečinnosti"), QStringLiteral("min"), &row,
        QStringLiteral("Po jaké době bez myši a klávesnice nabídnout odečtení času."));
    m_numbers.push_back({idle, "idleThresholdMin",
                         [](const QString& t) { return readIdleThreshold(t); },
                         [](const settings::AppSettings& s) { return s.idleThresholdMin; }, 1});
    // Where the desktop reports no idleness the threshold has nothing to act on: said under it.
    auto* idleBlock = new QWidget(this);
    auto* idleColumn = new QVBoxLayout(idleBlock);
    idleColumn->setContentsMargins(0, 0, 0, 0);
    idleColumn->setSpacing(6);
    row->setParent(idleBlock);
    idleColumn->addWidget(row);
    m_idleNote = SettingRows::label(QStringLiteral("Toto prostředí nehlásí nečinnost."),
                                    bodyFont(10.5), idleBlock, "idleNotReported");
    m_idleNote->setWordWrap(true);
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

    // On Linux and macOS the row names no other system.
    const QString autostartName = QStringLiteral("Spouštět po přihlášení");
    const QString autostartTip =
        QStringLiteral("Stintbar se přihlásí do lišty automaticky po přihlášení.");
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

    const QString fullWidthName = QStringLiteral("Panel otevřít i najetím na celý strip");
    const QString fullWidthTip = QStringLiteral(
        "Zapnuto: panel se otevře najetím kamkoli na horní hranu stripu. "
        "Vypnuto: jen nad časem.");
    m_fullWidthSwitch = new ToggleSwitch(
        false,
        [this](bool on) {
            m_context.settings.updateSettings(json{{"hotspotFullWidth", on}});
        },
        fullWidthTip, theme);
    m_fullWidthSwitch->setObjectName(QStringLiteral("fullWidthSwitch"));
    m_fullWidthSwitch->setAccessibleName(fullWidthName);
    m_fullWidthSwitch->setAccessibleDescription(fullWidthTip);
    column->addWidget(rows.row(fullWidthName, fullWidthTip, m_fullWidthSwitch));

    QLineEdit* show = rows.numberField(
        "showDelay", QStringLiteral("Zpoždění zobrazení panelu"), QStringLiteral("ms"), &row,
        QStringLiteral("Jak dlouho podržet myš na horní hraně, než se panel otevře. Brání "
                       "otevření při náhodném přejetí. 0 = ihned."));
    m_numbers.push_back({show, "hotspotShowDelayMs",
                         [](const QString& t) { return readDelay(t, 3000); },
                         [](const settings::AppSettings& s) { return s.hotspotShowDelayMs; }, 50});
    column->addWidget(row);

    QLineEdit* hide = rows.numberField(
        "hideDelay", QStringLiteral("Zpoždění skrytí panelu"), QStringLiteral("ms"), &row,
        QStringLiteral("Jak dlouho zůstane panel otevřený po sjetí myší. Návrat na panel "
                       "skrytí zruší."));
    m_numbers.push_back({hide, "panelHideDelayMs",
                         [](const QString& t) { return readDelay(t, 10000); },
                         [](const settings::AppSettings& s) { return s.panelHideDelayMs; }, 100});
    column->addWidget(row);

    // Read with the field: its unit, range and keys, as a spin box says them.
    idle->setAccessibleDescription(QStringLiteral("minuty, od 1 do 240, šipkami po 1"));
    show->setAccessibleDescription(QStringLiteral("milisekundy, od 0 do 3000, šipkami po 50"));
    hide->setAccessibleDescription(QStringLiteral("milisekundy, od 0 do 10000, šipkami po 100"));
    for (std::size_t i = 0; i < m_numbers.size(); ++i) {
        QLineEdit* field = m_numbers[i].field;
        connect(field, &QLineEdit::textEdited, this, [this, i] { numberEdited(m_numbers[i]); });
        // Leaving the field (or Enter) shows the value that was stored.
        connect(field, &QLineEdit::editingFinished, this, [this, i] { showStored(m_numbers[i]); });
        field->installEventFilter(this);
    }
}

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
    for (const NumberRow& n : m_numbers) {
        // The field being typed in keeps the user's text; it shows the stored value on leaving.
        if (n.field->hasFocus() && n.read(n.field->text()) == n.stored(s)) continue;
        showStored(n);
    }
    m_autostartSwitch->setOn(m_autostart);
    bridge::IdleReportFacility* idleReport =
        m_context.host.insideHost() ? m_context.host.idleReport() : nullptr;
    m_idleNote->setVisible(idleReport && !idleReport->reportsIdle());
    bridge::TrayFacility* tray = m_context.host.insideHost() ? m_context.host.tray() : nullptr;
    m_trayNote->setVisible(tray && !tray->shown());
    m_onTopNote->setVisible(m_context.host.insideHost() &&
                            !m_context.host.desktopKeepsOverlaysOnTop());
    m_autostartErrorLabel->setVisible(m_autostartError.has_value());
    m_autostartErrorLabel->setText(m_autostartError.value_or(QString()));
    m_fullWidthSwitch->setOn(s.hotspotFullWidth);
}

void BehaviourSection::setTheme(const Theme& t) {
    setTextColor(m_autostartErrorLabel, t.danger);
    setTextColor(m_idleNote, t.text2);
    setTextColor(m_trayNote, t.text2);
    for (const NumberRow& n : m_numbers) {
        n.field->setStyleSheet(
            QStringLiteral("QLineEdit { border: 1px solid %1; background: %2; color: %3;"
                           " padding: 5px 8px; border-radius: %4px; }")
                .arg(css(t.border2), css(t.surface2), css(t.text))
                .arg(t.radiusSm));
    }
}

void BehaviourSection::appendTabOrder(std::vector<QWidget*>& chain) const {
    chain.push_back(m_numbers[0].field);
    chain.push_back(m_autostartSwitch);
    chain.push_back(m_fullWidthSwitch);
    chain.push_back(m_numbers[1].field);
    chain.push_back(m_numbers[2].field);
}

void BehaviourSection::numberEdited(const NumberRow& row) {
    m_context.settings.updateSettings(json{{row.key, row.read(row.field->text())}});
}

void BehaviourSection::showStored(const NumberRow& row) {
    const QString text = QString::number(row.stored(m_context.settings.currentSettings()), 'g', 12);
    if (row.field->text() != text) row.field->setText(text);
}

bool BehaviourSection::eventFilter(QObject* watched, QEvent* event) {
    // The arrow keys step a number field as a number input does.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        for (const NumberRow& n : m_numbers) {
            if (watched != n.field || (key != Qt::Key_Up && key != Qt::Key_Down)) continue;
            const double base = readNumber(n.field->text()).value_or(0);
            const double next = base + (key == Qt::Key_Up ? n.step : -n.step);
            n.field->setText(QString::number(n.read(QString::number(next, 'g', 12)), 'g', 12));
            numberEdited(n);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BehaviourSection::toggleAutostart(bool on) {
    m_autostartError.reset();
    bridge::AutostartFacility* facility =
        m_context.host.insideHost() ? m_context.host.autostart() : nullptr;
    if (!facility) {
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
    readAutostart();
    if (m_changed) m_changed();
}

}  // namespace stintbar::views
