// The optional note of a worklog: a caption and a two-line text area of at most 2,000 characters,
// which the user can make taller (or back down to 34 px) by the grip in its corner.
#pragma once

#include <QWidget>

#include "ui/views/Themed.h"

class QLabel;
class QPlainTextEdit;

namespace stintbar::views {

class NoteField : public QWidget, public Themed {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 2000;
    static constexpr int kMinHeight = 34;
    static constexpr int kMaxHeight = 400;  // so that a dialog never outgrows its screen

    explicit NoteField(const Theme& theme, QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& text);
    void setTheme(const Theme& theme) override;
    QPlainTextEdit* editor() const { return m_edit; }

signals:
    void changed(const QString& text);

private:
    QLabel* m_label;
    QPlainTextEdit* m_edit;
};

}  // namespace stintbar::views
