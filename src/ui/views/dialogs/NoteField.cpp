// The note field: the limit is kept while typing and pasting alike.
#include "ui/views/dialogs/NoteField.h"

#include <algorithm>

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

#include "ui/views/Theme.h"

namespace stintbar::views {

namespace {

// The corner grip that resizes the text area vertically only, as a browser's text area does.
class NoteGrip : public QWidget {
public:
    static constexpr int kSize = 11;

    // The grip is a child of the edit and sits in no layout, so nothing places it by itself. It
    // watches the edit's events through the filter and calls place() once here for the size the
    // edit already has.
    explicit NoteGrip(QPlainTextEdit* edit) : QWidget(edit), m_edit(edit) {
        setObjectName(QStringLiteral("noteGrip"));
        setFixedSize(kSize, kSize);
        setCursor(Qt::SizeVerCursor);
        edit->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Covers both causes of a resize: a new width from the dialog's layout and a new height
        // from dragging this grip. The event is not consumed, so the edit still handles it.
        if (watched == m_edit && event->type() == QEvent::Resize) place();
        return QWidget::eventFilter(watched, event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Global coordinates, because the grip moves along with the corner while the edit grows; a
        // position local to the grip would shift under the pointer during the drag.
        m_pressY = event->globalPosition().y();
        m_pressHeight = m_edit->height();
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton)) return;
        // Measured from the press, not from the previous move, so distance dragged beyond a limit
        // is not lost. Pressed at y 500 with a height of 51, a move to 560 gives 111; a move to
        // 470 gives 21, which is clamped to 34.
        const int height = m_pressHeight + qRound(event->globalPosition().y() - m_pressY);
        m_edit->setFixedHeight(std::clamp(height, NoteField::kMinHeight, NoteField::kMaxHeight));
        event->accept();
    }
    void paintEvent(QPaintEvent*) override {
        // Two short diagonal strokes in the border colour.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette().color(QPalette::Mid), 1.2));
        p.drawLine(QPointF(kSize - 2, 3), QPointF(3, kSize - 2));
        p.drawLine(QPointF(kSize - 2, 7), QPointF(7, kSize - 2));
    }

private:
    void place() {
        // Leaves 2 px to the right and bottom edges: in an edit of 300 by 51 the grip goes to
        // (287, 38). raise() keeps it above the edit's viewport, which would otherwise be able to
        // cover it and take its mouse events.
        move(m_edit->width() - kSize - 2, m_edit->height() - kSize - 2);
        raise();
    }

    QPlainTextEdit* m_edit;
    double m_pressY = 0;
    int m_pressHeight = 0;
};

}  // namespace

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
    // Tab moves on to the next control of the dialog instead of typing a tab character into the
    // note.
    m_edit->setTabChangesFocus(true);
    m_edit->setFont(bodyFont(12));
    // Two rows of 12 px text at line height 1.4 with 8 px of padding: at least 34 px.
    const int twoRows = static_cast<int>(2 * 12 * 1.4) + 2 * 8 + 2;
    // The sum is 33 + 16 + 2 = 51, so the field starts at 51 px and kMinHeight only matters once
    // the user drags it smaller.
    m_edit->setFixedHeight(std::max(kMinHeight, twoRows));
    column->addWidget(m_edit);
    new NoteGrip(m_edit);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        QString text = m_edit->toPlainText();
        // The length counts UTF-16 units, as QString does. The blocker keeps setPlainText from
        // entering this handler again, so changed() goes out once, with the shortened text.
        // Replacing the text resets the cursor, hence the move to the end.
        if (text.size() > kMaxLength) {
            text.truncate(kMaxLength);
            const QSignalBlocker block(m_edit);
            m_edit->setPlainText(text);
            m_edit->moveCursor(QTextCursor::End);
        }
        emit changed(text);
    });
    setTheme(theme);
}

QString NoteField::text() const {
    return m_edit->toPlainText();
}

void NoteField::setText(const QString& text) {
    // Cuts before setting, so the handler above has nothing to shorten; it still runs and emits
    // changed() for text set by code.
    m_edit->setPlainText(text.left(kMaxLength));
}

// The caption's colour is written into its rich text, so a new theme has to build the text again
// and not just the style sheet.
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
