// The view of the add window: empty until "open-add", then a fresh add dialog filling the window;
// closing (the dialog's button, Escape, the window's own close request) hides the window and
// releases a sign-in that waits for the browser.
#pragma once

#include <vector>

#include <QPointer>
#include <QWidget>

#include "ui/views/ViewContext.h"

namespace stintbar::views {

class AddRequestDialog;

class AddWindowView : public QWidget {
    Q_OBJECT
public:
    explicit AddWindowView(ViewContext context, QWidget* parent = nullptr);
    ~AddWindowView() override;

    bool isOpen() const { return m_open; }
    int openings() const { return m_openings; }
    void open();
    void dismiss();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ViewContext m_context;
    bool m_open = false;
    int m_openings = 0;
    QPointer<AddRequestDialog> m_dialog;
    std::vector<bridge::Subscription> m_subscriptions;
};

}  // namespace stintbar::views
