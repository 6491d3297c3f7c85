// The look section's theme choice.
#include "ui/views/settings/LookSection.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/views/settings/SegmentedChoice.h"
#include "ui/views/settings/SettingRows.h"

namespace stintbar::views {

LookSection::LookSection(ViewContext context, SettingRows& rows, const Theme& theme,
                         QWidget* parent)
    : QWidget(parent), m_context(context) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    column->addWidget(rows.sectionHead(QStringLiteral("Vzhled"), this));
    m_themeChoice = new SegmentedChoice(
        {{"dark", QStringLiteral("Tmavý")}, {"light", QStringLiteral("Světlý")}}, "dark",
        [this](const std::string& v) {
            m_context.settings.updateSettings(nlohmann::json{{"theme", v}});
        },
        theme);
    m_themeChoice->setObjectName(QStringLiteral("themeChoice"));
    column->addWidget(rows.row(QStringLiteral("Motiv"), QString(), m_themeChoice));
}

void LookSection::render(const settings::AppSettings& s) {
    m_themeChoice->setValue(s.theme == "light" ? "light" : "dark");
}

void LookSection::appendTabOrder(std::vector<QWidget*>& chain) const {
    for (QPushButton* b : m_themeChoice->findChildren<QPushButton*>()) chain.push_back(b);
}

}  // namespace stintbar::views
