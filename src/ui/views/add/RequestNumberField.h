// The add dialog's request-number field.
#pragma once

#include <QLineEdit>

namespace stintbar::views {

// The number field: a paste that holds a request number replaces the whole field with it.
class RequestNumberField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // What a paste of `text` does; answers whether it took the number out of it.
    bool pasteText(const QString& text);

protected:
    // Every way text arrives takes the number out of it: Ctrl+V, the menu's paste, the middle
    // button's paste of the selection and a drop.
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

}  // namespace stintbar::views
