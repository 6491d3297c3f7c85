// The main window's summary line: the total at the left and the buttons at the right, the buttons
// moving under the total when the window is too narrow for both.
#pragma once

#include <QWidget>

class QBoxLayout;

namespace stintbar::views {

class SummaryRow : public QWidget {
public:
    SummaryRow(QWidget* left, QWidget* right, QWidget* parent);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QBoxLayout* m_box;
    QWidget* m_left;
    QWidget* m_right;
};

}  // namespace stintbar::views
