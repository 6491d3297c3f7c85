// The remove menu and its confirmation.
#include "ui/views/main/RemoveMenu.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "ui/core/Formats.h"
#include "ui/core/Selectors.h"
#include "ui/core/SpokenTime.h"
#include "ui/views/main/MainIcons.h"
#include "ui/views/main/MainParts.h"

namespace stintbar::views {

RemoveMenu::RemoveMenu(store::Store& store, std::string tno, Target target, QPoint pointer,
                       std::function<void()> onClose, const Theme& theme, QWidget* parent)
    : MenuLayer(QStringLiteral("removeMenu"), QStringLiteral("removeBox"), kMenuWidth, parent),
      m_store(store),
      m_tno(std::move(tno)),
      m_target(target),
      m_pointer(pointer),
      m_onClose(std::move(onClose)),
      m_theme(&theme) {
    box()->setAccessibleName(QString::fromStdString(m_tno));
    QVBoxLayout* column = this->column();
    m_item = makeButton(QStringLiteral("removeItem"), QStringLiteral("Odstranit z Stintbaru"),
                        bodyFont(12, QFont::DemiBold), {}, box());
    m_item->setIconSize(QSize(13, 13));
    connect(m_item, &QPushButton::clicked, this, [this] { chooseRemove(); });
    column->addWidget(m_item);
    setTheme(theme);
    placeBox();
}

// Clamps the pointer so the box fits, with the left and top limits winning in a tiny window. In a
// window 1000 wide a pointer at x 900 gives min(900, 756) = 756, and a box of 236 ends at 992. At
// width 240 the right limit is -4, so x becomes 6. The height reserved is that of the
// confirmation, even while the shorter first menu shows.
QPoint RemoveMenu::menuPosition(QPoint pointer, QSize window) {
    const int x = std::max(kLeftMin, std::min(pointer.x(), window.width() - kRightRoom));
    const int y = std::max(0, std::min(pointer.y(), window.height() - kBottomRoom));
    return {x, y};
}

void RemoveMenu::setTheme(const Theme& theme) {
    m_theme = &theme;
    m_item->setIcon(mainIcon(MainIcon::Bin, theme.danger, 13));
    auto* shadow = new QGraphicsDropShadowEffect(box());
    shadow->setBlurRadius(50);
    shadow->setOffset(0, 18);
    shadow->setColor(theme.shadow);
    box()->setGraphicsEffect(shadow);
}

void RemoveMenu::chooseRemove() {
    // The time at stake is read now, from every request the removal would take: the row's own
    // figure at the right click is stale by then, and another row may carry the same number.
    const double held =
        m_target == Target::ArchiveEntry ? 0 : core::heldOfNumber(m_store.currentState(), m_tno);
    if (held <= 0) {
        remove();
        return;
    }
    m_item->hide();
    m_confirm = new QWidget(box());
    m_confirm->setObjectName(QStringLiteral("removeConfirm"));
    auto* column = new QVBoxLayout(m_confirm);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(8);
    // Our own text and a formatted time only: safe as markup.
    auto* text = new QLabel(
        QStringLiteral("Zahodí se naložený čas <span style=\"font-family: '%3', "
                       "monospace; font-weight: 700; color: %2;\">%1</span>, který ještě není "
                       "odeslán do Kartexu. Opravdu odstranit?")
            .arg(QString::fromStdString(core::formatClock(held)), m_theme->danger.name(),
                 QLatin1StringView(kMonoFamily)),
        m_confirm);
    text->setObjectName(QStringLiteral("removeText"));
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setFont(bodyFont(11));
    // The question takes focus first, so that a screen reader reads what will be lost before
    // the buttons; the time is said in words.
    text->setFocusPolicy(Qt::StrongFocus);
    text->setAccessibleName(
        QStringLiteral("Zahodí se naložený čas %1, který ještě není odeslán do Kartexu. "
                       "Opravdu odstranit?")
            .arg(QString::fromStdString(core::spokenDuration(held))));
    column->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    auto* cancel = makeButton(QStringLiteral("removeCancel"), QStringLiteral("Zrušit"),
                              bodyFont(11, QFont::DemiBold), {}, m_confirm);
    auto* confirm = makeButton(QStringLiteral("removeConfirmButton"), QStringLiteral("Odstranit"),
                               bodyFont(11, QFont::Bold), {}, m_confirm);
    connect(cancel, &QPushButton::clicked, this, [this] { close(); });
    connect(confirm, &QPushButton::clicked, this, [this] { remove(); });
    buttons->addWidget(cancel, 1);
    buttons->addWidget(confirm, 1);
    column->addLayout(buttons);
    box()->layout()->addWidget(m_confirm);
    m_confirm->show();
    box()->setFixedWidth(kMenuWidth);
    placeBox();
    text->setFocus(Qt::OtherFocusReason);
}

void RemoveMenu::remove() {
    m_store.removeByTno(m_tno, m_target == Target::ArchiveEntry);
    close();
}

void RemoveMenu::close() {
    if (m_closing) return;
    // Set before the callback, so a close that arrives during it does not call the owner twice.
    m_closing = true;
    if (m_onClose) m_onClose();
}

void RemoveMenu::placeBox() {
    box()->adjustSize();
    box()->move(menuPosition(m_pointer, size()));
}

}  // namespace stintbar::views
