// The look section's rows.
#include "ui/views/settings/LookSection.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/views/settings/SettingControl.h"
#include "ui/views/settings/SettingRows.h"

namespace stintbar::views {

// The rows come from the settings table, so their order there is the order on the screen and,
// through appendTabOrder, the keyboard's.
LookSection::LookSection(ViewContext context, SettingRows& rows, const Theme& theme,
                         QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    column->addWidget(rows.sectionHead(QStringLiteral("Vzhled"), this));
    for (const settings::Setting* setting : settings::settingsIn(settings::Section::Look)) {
        // Each control is held by pointer because its handlers capture its address, which must not
        // change when the vector grows.
        m_controls.push_back(std::make_unique<SettingControl>(*setting, context, rows, theme));
        column->addWidget(m_controls.back()->row());
    }
}

// Defined here, where SettingControl is a complete type; the header only declares it, and
// unique_ptr needs the whole type to delete it.
LookSection::~LookSection() = default;

void LookSection::render(const settings::AppSettings& s) {
    for (const auto& control : m_controls) control->render(s);
}

void LookSection::setTheme(const Theme& t) {
    for (const auto& control : m_controls) control->setTheme(t);
}

void LookSection::appendTabOrder(std::vector<QWidget*>& chain) const {
    for (const auto& control : m_controls) control->appendTabOrder(chain);
}

}  // namespace stintbar::views
