// The program's message window: a title, the message in its paragraphs and one "OK", for what the
// user must know at once (data recovered or lost at start, a start that cannot go on).
#pragma once

#include <functional>

#include <QDialog>
#include <QString>
#include <QStringList>

#include "ui/views/Themed.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace stintbar::views {

class DialogFrame;
class SquareHeader;

class NoticeBox : public QDialog, public Themed {
    Q_OBJECT
public:
    static constexpr int kWidth = 440;

    // A window of its own (no parent): never modal to another window of the program, above the
    // other windows, shown whether or not any other window of the program is.
    NoticeBox(const QString& title, const QString& message, const Theme& theme,
              QWidget* parent = nullptr);

    void setTheme(const Theme& theme) override;
    QPushButton* okButton() const { return m_ok; }
    QStringList paragraphs() const;

    // The paragraphs of a message: its parts between empty lines (two line breaks, perhaps with
    // blanks between them), each trimmed; a single line break stays a line break inside its
    // paragraph. Empty parts are dropped.
    static QStringList splitParagraphs(const QString& message);

    // Shows a notice that deletes itself once closed, centred on the primary display, activated
    // with "OK" focused; answers it (for a caller that waits for it to close). `beforeShow` gets
    // the window once it is sized and placed, before it is first shown.
    static NoticeBox* present(const QString& title, const QString& message, const Theme& theme,
                              const std::function<void(QWidget*)>& beforeShow = {});

protected:
    void showEvent(QShowEvent* event) override;

private:
    void restyle();

    const Theme* m_theme;
    DialogFrame* m_frame;
    SquareHeader* m_header;
    QLabel* m_title;
    QList<QLabel*> m_paragraphs;
    QPushButton* m_ok;
};

}  // namespace stintbar::views
