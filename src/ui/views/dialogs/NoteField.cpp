// The note field: the limit is kept while typing and pasting alike.
#include "ui/views/dialogs/NoteField.h"

#include <algorithm>

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

#include "ui/views/Theme.h"

namespace stintbar::views {

// Edits a worklog note of limited length and reports each change through changed(). The limit is
// applied in two places: the textChanged handler cuts what the user types or pastes, and setText()
// cuts before the text reaches the editor. Colours come from setTheme(), which the constructor
// calls last, once label and editor exist.
NoteField::NoteField(const Theme& theme, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("noteField"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("noteLabel"));
    m_label->setTextFormat(Qt::RichText);
    column->addWidget(m_label);
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("noteEdit"));
    m_edit->setPlaceholderText(QStringLiteral("Co se na požadavku dělalo…"));
    m_edit->setAccessibleName(QStringLiteral("Poznámka (volitelné)"));
    m_edit->setTabChangesFocus(true);
    m_edit->setFont(bodyFont(12));
    // Two rows of 12 px text at line height 1.4 with 8 px of padding: at least 34 px.
    const int twoRows = static_cast<int>(2 * 12 * 1.4) + 2 * 8 + 2;
    m_edit->setMinimumHeight(34);
    // 2 * 12 * 1.4 is 33.6, cut to 33; with 16 for padding and 2 for the borders that makes 51, so
    // 34 is only a floor.
    m_edit->setFixedHeight(std::max(34, twoRows));
    column->addWidget(m_edit);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        QString text = m_edit->toPlainText();
        // Pasting 10 characters into 1,995 gives 2,005, and the last 5 of the whole text are
        // dropped, wherever the paste went.
        if (text.size() > kMaxLength) {
            text.truncate(kMaxLength);
            // setPlainText() would emit textChanged again and run this handler a second time;
            // blocked, changed() goes out once, with the cut text.
            const QSignalBlocker block(m_edit);
            m_edit->setPlainText(text);
            // Replacing the text puts the cursor at the start, so it is moved back to the end for
            // typing to go on.
            m_edit->moveCursor(QTextCursor::End);
        }
        emit changed(text);
    });
    setTheme(theme);
}

QString NoteField::text() const {
    return m_edit->toPlainText();
}

// The editor's textChanged still fires, so a text set by code is reported through changed() as
// well.
void NoteField::setText(const QString& text) {
    m_edit->setPlainText(text.left(kMaxLength));
}

void NoteField::setTheme(const Theme& theme) {
    QFont caption = bodyFont(10, QFont::DemiBold);
    caption.setLetterSpacing(QFont::AbsoluteSpacing, 0.06 * 10);
    m_label->setFont(caption);
    // The bracketed word is neither upper case nor bold.
    m_label->setText(QStringLiteral("<span style=\"color:%1\">POZNÁMKA </span>"
                                    "<span style=\"color:%1; font-weight:400;\">(volitelné)</span>")
                         .arg(theme.text3.name()));
    m_edit->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; border: 1px solid %2; border-radius: %3px;"
                       " padding: 8px 10px; color: %4; }")
            .arg(css(theme.surface2), css(theme.border2))
            .arg(theme.radiusSm)
            .arg(css(theme.text)));
}

}  // namespace stintbar::views
