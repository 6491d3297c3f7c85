// The message window of the program's own look.
#include "ui/views/notice/NoticeBox.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/views/widgets/DialogButtons.h"
#include "ui/views/widgets/DialogFrame.h"
#include "ui/views/widgets/Labels.h"
#include "ui/views/widgets/Layouts.h"
#include "ui/views/widgets/SquareHeader.h"

namespace stintbar::views {

// Builds a frameless dialog from a title and a message cut at its empty lines, with one label per
// paragraph and a single button. The constructor makes the parts, and restyle() then colours them
// from the stored theme, as it does again after setTheme(). present() is the path for a notice
// that stands alone: it creates, sizes, places and shows the box, and showEvent() puts the focus
// on the button.
QStringList NoticeBox::splitParagraphs(const QString& message) {
    // "A\n\n\nB" matches at the first two breaks and leaves "\nB", which trimming turns into "B".
    // Four breaks in a row match twice, and the empty part between the matches is dropped below.
    static const QRegularExpression kEmptyLine(QStringLiteral("\\r?\\n[ \\t]*\\r?\\n"));
    QStringList paragraphs;
    for (const QString& part : message.split(kEmptyLine)) {
        const QString text = part.trimmed();
        if (!text.isEmpty()) paragraphs << text;
    }
    return paragraphs;
}

NoticeBox::NoticeBox(const QString& title, const QString& message, const Theme& theme,
                     QWidget* parent)
    : QDialog(parent), m_theme(&theme) {
    setObjectName(QStringLiteral("notice"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::NoDropShadowWindowHint);
    // On Windows a translucent window also needs the frameless flag set above.
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(false);
    setWindowTitle(title);
    // The whole message for a screen reader that reads the window's description first.
    setAccessibleDescription(message);
    applyBaseStyle(this, theme);

    m_frame = new DialogFrame(
        DialogFrame::Mode::Window, kWidth, [this] { reject(); }, theme, this);
    // The fixed size constraint holds the window at its layout's size hint, so the user cannot
    // resize it.
    layout::Column{m_frame}.margins(0).on(this)->setSizeConstraint(QLayout::SetFixedSize);

    m_header = new SquareHeader(QStringLiteral("noticeHeader"), QStringLiteral("noticeTitle"),
                                title, m_frame->box());
    m_title = m_header->title();

    auto* body = new QWidget(m_frame->box());
    auto* column = layout::Column{}.margins(16).spacing(10).on(body);
    for (const QString& paragraph : splitParagraphs(message)) {
        QLabel* label =
            plainLabel(QStringLiteral("noticeParagraph"), paragraph, bodyFont(12.5), body);
        label->setWordWrap(true);
        // Selectable, so a path or an error text can be copied into a question to the support.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(label);
        // Kept in message order, for restyle() to colour and paragraphs() to read back.
        m_paragraphs << label;
    }

    auto* buttons = new QWidget(m_frame->box());
    m_ok = new QPushButton(QStringLiteral("OK"), buttons);
    m_ok->setObjectName(QStringLiteral("noticeOk"));
    m_ok->setFont(buttonFont(ButtonStyle::AccentFilled));
    m_ok->setCursor(Qt::PointingHandCursor);
    // Enter presses it; Escape rejects the dialog; both close the notice.
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    layout::Row{layout::stretch(), m_ok}.margins(16, 0, 16, 16).on(buttons);

    for (QWidget* part : {static_cast<QWidget*>(m_header), body, buttons})
        m_frame->content()->addWidget(part);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    // Comes last: it uses the header, the title, the paragraph labels and the button, which must
    // all exist by now.
    restyle();
}

QStringList NoticeBox::paragraphs() const {
    QStringList out;
    for (const QLabel* label : m_paragraphs) out << label->text();
    return out;
}

void NoticeBox::setTheme(const Theme& theme) {
    // Stored before restyle() runs, which reads its colours through this pointer.
    m_theme = &theme;
    applyBaseStyle(this, theme);
    retheme(this, theme);
    restyle();
}

void NoticeBox::restyle() {
    const Theme& t = *m_theme;
    m_header->setColors(t.border, t.danger);
    setTextColor(m_title, t.text);
    for (QLabel* label : m_paragraphs) setTextColor(label, t.text2);
    // The keyboard's place shows by the view's focus ring (applyBaseStyle).
    m_ok->setStyleSheet(buttonStyleSheet(ButtonStyle::AccentFilled, t));
}

void NoticeBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_ok->setFocus(Qt::ActiveWindowFocusReason);
}

NoticeBox* NoticeBox::present(const QString& title, const QString& message, const Theme& theme,
                              const std::function<void(QWidget*)>& beforeShow) {
    auto* box = new NoticeBox(title, message, theme);
    // The box has no parent that would delete it, so closing does. The returned pointer is
    // therefore good only until the notice closes.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Sized first, because the centring below uses the width and height.
    box->adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The area's own origin is added as it need not be 0. In an area 1920 wide starting at 0,
        // a box 440 wide goes to x = 740.
        box->move(area.x() + (area.width() - box->width()) / 2,
                  area.y() + (area.height() - box->height()) / 2);
    }
    if (beforeShow) beforeShow(box);
    box->show();
    box->raise();
    box->activateWindow();
    return box;
}

}  // namespace stintbar::views
