// The controls of the settings' rows, from the table's types.
#include "ui/views/settings/SettingControl.h"

#include <QPushButton>

#include <stdexcept>

#include "ui/views/Theme.h"
#include "ui/views/settings/NumberField.h"
#include "ui/views/settings/NumberReading.h"
#include "ui/views/settings/SegmentedChoice.h"
#include "ui/views/settings/SettingRows.h"
#include "ui/views/settings/ToggleSwitch.h"

namespace stintbar::views {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

// Makes exactly one of the three controls and leaves the others unset; the later methods tell the
// kind of setting by which pointer is there. The handlers capture `this`, so the object must stay
// at its address and live as long as its widgets can report a change.
SettingControl::SettingControl(const settings::Setting& setting, ViewContext context,
                               SettingRows& rows, const Theme& theme)
    : m_setting(setting), m_context(context) {
    const QString name = text(setting.shown.name);
    const QString explanation = text(setting.shown.explanation);
    // The number range is looked at first, then the type of the member, then the choices.
    if (setting.number) {
        makeNumber(*setting.number);
    } else if (std::holds_alternative<bool settings::AppSettings::*>(setting.member)) {
        m_switch = new ToggleSwitch(
            false, [this](bool on) { write(on); }, explanation, theme);
        m_switch->setAccessibleName(name);
        m_switch->setAccessibleDescription(explanation);
    } else if (!setting.choices.empty()) {
        std::vector<SegmentedChoice::Option> options;
        for (const auto& c : setting.choices) options.push_back({c.value, text(c.label)});
        m_choice = new SegmentedChoice(
            std::move(options), std::get<std::string>(setting.fallback),
            [this](const std::string& v) { write(v); }, theme);
        m_choice->setAccessibleName(name);
    } else {
        // A setting that is neither a number nor a bool and has no choices ends here, before a row
        // is made for it.
        throw std::logic_error("a setting whose type the settings window cannot show: " +
                               setting.key);
    }
    control()->setObjectName(text(setting.key));
    m_row = rows.row(name, explanation, control());
}

void SettingControl::makeNumber(const settings::NumberRange& range) {
    // The field works on whole numbers, so the casts drop any fraction of the range's limits and
    // step.
    m_number = new NumberField(static_cast<int>(range.min), static_cast<int>(range.max),
                               static_cast<int>(range.step), QString::fromUtf8(range.unit.suffix));
    // The field as wide as a 64 px box with its unit beside it; the unit is read with the value.
    m_number->setFixedWidth(64 + 6 + 28);
    m_number->setFont(monoFont(13));
    m_number->setAccessibleName(text(m_setting.shown.name));
    // With a range of 5 to 60 and a step of 5 this reads "od 5 do 60", then the unit, then
    // "šipkami po 5".
    m_number->setAccessibleDescription(QStringLiteral("od %1 do %2 %3, šipkami po %4")
                                           .arg(range.min)
                                           .arg(range.max)
                                           .arg(QString::fromUtf8(range.unit.ofMany))
                                           .arg(range.step));
    // The value goes out as a double, the type of the settings' number members. Using the field as
    // the context ends the connection together with it. render goes through showValue, which
    // blocks signals, so showing a stored value writes nothing back.
    QObject::connect(m_number, &QSpinBox::valueChanged, m_number,
                     [this](int v) { write(static_cast<double>(v)); });
}

QWidget* SettingControl::control() const {
    if (m_switch) return m_switch;
    if (m_number) return m_number;
    return m_choice;
}

// Sends an update with this one key. The control is not touched here; it follows when render is
// called with the new settings.
void SettingControl::write(const nlohmann::json& value) {
    m_context.settings.updateSettings(nlohmann::json{{m_setting.key, value}});
}

void SettingControl::render(const settings::AppSettings& s) {
    const auto& member = m_setting.member;
    if (m_number) {
        const auto& range = *m_setting.number;
        // A setting with a number range must have a double as its member, otherwise std::get
        // throws.
        const double stored = s.*std::get<double settings::AppSettings::*>(member);
        // With a range of 1 to 60, a stored 7.5 shows as 8 and a stored 100 as 60. Only the
        // display is limited: the stored value stays until the user changes the field.
        m_number->showValue(static_cast<int>(shownSettingNumber(stored, range.min, range.max)));
    } else if (m_switch) {
        m_switch->setOn(s.*std::get<bool settings::AppSettings::*>(member));
    } else {
        // A text this version does not offer shows as the default.
        const std::string& stored = s.*std::get<std::string settings::AppSettings::*>(member);
        // Starts from the default and takes the stored text only if it is among the choices.
        // setValue calls no handler, so an unknown text stays stored although the default is
        // shown.
        std::string shown = std::get<std::string>(m_setting.fallback);
        for (const auto& c : m_setting.choices) {
            if (c.value == stored) shown = stored;
        }
        m_choice->setValue(shown);
    }
}

// Only the number field is styled here, and the constructor gives it no colours, so this has to be
// called once after construction as well as on a theme change.
void SettingControl::setTheme(const Theme& t) {
    if (!m_number) return;
    m_number->setStyleSheet(
        QStringLiteral("QSpinBox { border: 1px solid %1; background: %2; color: %3;"
                       " padding: 5px 8px; border-radius: %4px; }")
            .arg(css(t.border2), css(t.surface2), css(t.text))
            .arg(t.radiusSm));
}

// A switch or number field is a single stop. A choice adds each of its buttons, in the order of
// the options, because each can be reached with Tab.
void SettingControl::appendTabOrder(std::vector<QWidget*>& chain) const {
    if (!m_choice) {
        chain.push_back(control());
        return;
    }
    for (QPushButton* b : m_choice->findChildren<QPushButton*>()) chain.push_back(b);
}

}  // namespace stintbar::views
