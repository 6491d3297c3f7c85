// The message window of the program's own look.
#include "ui/views/notice/NoticeBox.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/views/widgets/DialogButtons.h"
#include "ui/views/widgets/DialogFrame.h"
#include "ui/views/widgets/Labels.h"

namespace stintbar::views {

namespace {

// The header: a square in the warning colour and the title, a hairline below.
class NoticeHeader : public QWidget {
public:
    explicit NoticeHeader(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("noticeHeader"));
    }
    QColor border;
    QColor square;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRect(0, height() - 1, width(), 1), border);
        const int y = (height() - 1 - 11) / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(square);
        p.drawRoundedRect(QRectF(16, y, 11, 11), 3, 3);
    }
};

}  // namespace

QStringList NoticeBox::splitParagraphs(const QString& message) {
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
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(false);
    setWindowTitle(title);
    // The whole message for a screen reader that reads the window's description first.
    setAccessibleDescription(message);
    applyBaseStyle(this, theme);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    m_frame = new DialogFrame(
        DialogFrame::Mode::Window, kWidth, [this] { reject(); }, theme, this);
    outer->addWidget(m_frame);

    m_header = new NoticeHeader(m_frame->box());
    auto* headerRow = new QHBoxLayout(m_header);
    // 16 px of padding, then the 11 px square and a 10 px gap; 14 px above the 1 px hairline.
    headerRow->setContentsMargins(16 + 11 + 10, 14, 16, 15);
    m_title = plainLabel(QStringLiteral("noticeTitle"), title, bodyFont(14, QFont::Bold), m_header);
    headerRow->addWidget(m_title, 1);
    m_frame->content()->addWidget(m_header);

    auto* body = new QWidget(m_frame->box());
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    for (const QString& paragraph : splitParagraphs(message)) {
        QLabel* label =
            plainLabel(QStringLiteral("noticeParagraph"), paragraph, bodyFont(12.5), body);
        label->setWordWrap(true);
        // Selectable, so a path or an error text can be copied into a question to the support.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(label);
        m_paragraphs << label;
    }
    m_frame->content()->addWidget(body);

    auto* buttons = new QWidget(m_frame->box());
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(16, 0, 16, 16);
    buttonRow->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("OK"), buttons);
    m_ok->setObjectName(QStringLiteral("noticeOk"));
    m_ok->setFont(buttonFont(ButtonStyle::AccentFilled));
    m_ok->setCursor(Qt::PointingHandCursor);
    // Enter presses it; Escape rejects the dialog; both close the notice.
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    buttonRow->addWidget(m_ok);
    m_frame->content()->addWidget(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    restyle();
}

QStringList NoticeBox::paragraphs() const {
    QStringList out;
    for (const QLabel* label : m_paragraphs) out << label->text();
    return out;
}

void NoticeBox::setTheme(const Theme& theme) {
    m_theme = &theme;
    applyBaseStyle(this, theme);
    retheme(this, theme);
    restyle();
}

void NoticeBox::restyle() {
    const Theme& t = *m_theme;
    auto* header = static_cast<NoticeHeader*>(m_header);
    header->border = t.border;
    header->square = t.danger;
    header->update();
    setTextColor(m_title, t.text);
    for (QLabel* label : m_paragraphs) setTextColor(label, t.text2);
    // The keyboard's place shows by the view's focus ring (applyBaseStyle).
    m_ok->setStyleSheet(buttonStyleSheet(ButtonStyle::AccentFilled, t));
}

void NoticeBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_ok->setFocus(Qt::ActiveWindowFocusReason);
}

NoticeBox* NoticeBox::present(const QString& title, const QString& message, const Theme& theme) {
    auto* box = new NoticeBox(title, message, theme);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        box->move(area.x() + (area.width() - box->width()) / 2,
                  area.y() + (area.height() - box->height()) / 2);
    }
    box->show();
    box->raise();
    box->activateWindow();
    return box;
}

}  // namespace stintbar::views
