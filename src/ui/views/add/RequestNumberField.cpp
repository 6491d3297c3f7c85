// A paste, a middle-button paste or a drop into the number field keeps only the request number.
#include "ui/views/add/RequestNumberField.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include "ui/core/Text.h"

namespace stintbar::views {

// Routes incoming text through core::parseRequestNumber. When a number is found, it replaces the
// whole field; otherwise a paste inserts the text as it is, over any selection. Ctrl+V, the menu
// and the middle button share this method, while a drop parses for itself. What the handlers do
// not take goes on to QLineEdit.
bool RequestNumberField::pasteText(const QString& text) {
    if (auto number = core::parseRequestNumber(text.toStdString())) {
        setText(QString::fromStdString(*number));
        return true;
    }
    insert(text);
    return false;
}

void RequestNumberField::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Paste && !isReadOnly()) {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        if (data && data->hasText()) {
            pasteText(data->text());
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void RequestNumberField::mouseReleaseEvent(QMouseEvent* event) {
    const QClipboard* clipboard = QApplication::clipboard();
    // Where the platform has no mouse selection, the release is left to QLineEdit.
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly()) {
        // Without this, text holding no number would overwrite the field's selected part.
        deselect();
        pasteText(clipboard->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void RequestNumberField::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (!isReadOnly() && data && data->hasText()) {
        // pasteText() is not used here: text without a number must reach QLineEdit, which inserts
        // it where it was dropped.
        if (auto number = core::parseRequestNumber(data->text().toStdString())) {
            setText(QString::fromStdString(*number));
            setFocus(Qt::OtherFocusReason);
            event->acceptProposedAction();
            return;
        }
    }
    QLineEdit::dropEvent(event);
}

void RequestNumberField::contextMenuEvent(QContextMenuEvent* event) {
    // The menu's paste goes through the same rule as Ctrl+V.
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QStringLiteral("edit-paste")) {
            // The built-in paste has to be cut off first, or one click would paste twice.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this] {
                if (const QMimeData* data = QApplication::clipboard()->mimeData();
                    data && data->hasText())
                    pasteText(data->text());
            });
        }
    }
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

}  // namespace stintbar::views
