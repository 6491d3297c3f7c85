// The save trouble banner: hidden while saving works, the reason in Czech while it does not.
#include "ui/views/widgets/SaveTroubleBanner.h"

#include <QVBoxLayout>

#include "ui/store/Store.h"
#include "ui/views/widgets/WarningBanner.h"

namespace stintbar::views {

// Mirrors the store's save trouble into a WarningBanner. The constructor builds the banner,
// subscribes and then renders once for the state that already holds; each later notification calls
// render, which reads the trouble afresh, fills in the text and shows or hides the whole widget.
SaveTroubleBanner::SaveTroubleBanner(store::Store& store, const Theme& theme, int above, int below,
                                     QWidget* parent)
    : QWidget(parent), m_store(store) {
    setObjectName(QStringLiteral("saveTroubleBanner"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, below);
    WarningBanner::Options options;
    options.title = QString::fromUtf8(store::kSaveTroubleTitle);
    options.extraSpacing = above;
    m_banner = new WarningBanner(std::move(options), theme, this);
    column->addWidget(m_banner);
    // The callback captures this and reaches m_banner through render, so it is registered only
    // once the banner exists.
    m_subscription = store.subscribeSaveTrouble([this] { render(); });
    render();
}

void SaveTroubleBanner::setTheme(const Theme& theme) {
    m_banner->setTheme(theme);
}

void SaveTroubleBanner::render() {
    const auto& trouble = m_store.saveTrouble();
    if (trouble) {
        const QString text = QString::fromStdString(store::saveTroubleMessage(*trouble));
        m_banner->setText(text);
        setAccessibleName(QString::fromUtf8(store::kSaveTroubleTitle));
        setAccessibleDescription(text);
    }
    // Hiding the whole widget takes the margin below along with the banner.
    setVisible(trouble.has_value());
}

}  // namespace stintbar::views
