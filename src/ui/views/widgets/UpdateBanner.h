// The banner that offers a newer version: install and restart, or later; a failed install shows
// its error under it.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "ui/views/Themed.h"
#include "ui/views/widgets/UpdateOfferModel.h"

namespace stintbar::views {

// Shows the offer of `model` and hides itself while there is none.
class UpdateBanner : public QWidget, public Themed {
    // A meta-object of its own, so that findChild<UpdateBanner*> finds this class only.
    Q_OBJECT
public:
    UpdateBanner(UpdateOfferModel& model, const Theme& theme, QWidget* parent = nullptr);
    void setTheme(const Theme& theme) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    UpdateOfferModel& m_model;
    const Theme* m_theme;
    QLabel* m_text;
    QPushButton* m_apply;
    QPushButton* m_later;
    QLabel* m_error;
};

}  // namespace stintbar::views
