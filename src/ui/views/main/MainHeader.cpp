// Header bar, header menu and where they hang.
#include "ui/views/main/MainHeader.h"

#include <QContextMenuEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/core/Text.h"
#include "ui/views/main/MainIcons.h"
#include "ui/views/main/MainParts.h"
#include "ui/views/widgets/Labels.h"

namespace stintbar::views {

namespace {

// Builds the window's header bar and the menu that drops from its button. The bar only displays
// what its setters are given and passes drags and double clicks to callbacks set by its owner. The
// menu turns the table from menuEntries into buttons; a click first reports the closing and then
// the chosen item, and the owner carries out both. hangUnder computes where the menu's box goes,
// and it is asked again whenever the box changes size.
constexpr int kMenuGap = 6;
constexpr int kMenuMinWidth = 184;
constexpr int kUserMaxWidth = 170;

// One row of the menu. The name becomes the button's object name, by which setSchemeItem finds its
// item, so renaming an entry here means changing the lookup as well.
struct MenuEntry {
    HeaderMenu::Item item;
    MainIcon icon;
    const char* name;
    QString text;
    QString tooltip;
    bool dividerBefore;
};

// The order here is the order on the screen. There are seven entries, or nine with the tray items,
// which go between the panel item and the registration.
std::vector<MenuEntry> menuEntries(bool trayItems) {
    std::vector<MenuEntry> entries{
        {HeaderMenu::Item::RefreshNames, MainIcon::Refresh, "menuRefresh",
         QStringLiteral("Aktualizovat názvy z Kartexu"), kRefreshNamesTooltip, false},
        {HeaderMenu::Item::Settings, MainIcon::Gear, "menuSettings", QStringLiteral("Nastavení"),
         QStringLiteral("Otevřít nastavení (displej, motiv, spouštění…)"), false},
        {HeaderMenu::Item::OpenPanel, MainIcon::Panel, "menuOpenPanel",
         QStringLiteral("Otevřít panel"),
         QStringLiteral("Otevřít panel nad lištou i s klávesnicí (Escape ho zavře)"), false},
    };
    if (trayItems) {
        entries.push_back({HeaderMenu::Item::ResetPositions, MainIcon::Refresh,
                           "menuResetPositions", QStringLiteral("Reset pozic oken"),
                           QStringLiteral("Vrátit lištu, panel a upozornění na jejich místa"),
                           false});
        entries.push_back(
            {HeaderMenu::Item::ReassertTopmost, MainIcon::Refresh, "menuReassertTopmost",
             QStringLiteral("Vrátit lišty navrch (always-on-top)"),
             QStringLiteral("Dát lištu, panel a upozornění znovu nad ostatní okna"), false});
    }
    std::vector<MenuEntry> rest{
        {HeaderMenu::Item::RegisterScheme, MainIcon::Link, "menuRegister",
         QStringLiteral("Zaregistrovat stintbar://"),
         QStringLiteral("Nasměrovat odkazy stintbar:// na tuto aplikaci (přepíše stávající "
                        "registraci — dev i produkční)"),
         true},
        {HeaderMenu::Item::OpenLog, MainIcon::Document, "menuLog", QStringLiteral("Otevřít log"),
         QStringLiteral("Otevřít soubor s logem aplikace (Stintbar.log)"), false},
        {HeaderMenu::Item::SignOut,
         MainIcon::SignOut,
         "menuSignOut",
         QStringLiteral("Odhlásit se"),
         {},
         true},
        {HeaderMenu::Item::Quit,
         MainIcon::Power,
         "menuQuit",
         QStringLiteral("Ukončit aplikaci"),
         {},
         true},
    };
    entries.insert(entries.end(), rest.begin(), rest.end());
    return entries;
}

QWidget* divider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("menuDivider"));
    line->setAttribute(Qt::WA_StyledBackground);
    line->setFixedHeight(1);
    return line;
}

// Can be called on every theme change: setGraphicsEffect deletes the effect installed before, so
// shadows do not pile up. The box owns the new one.
void setShadow(QWidget* box, const Theme& theme) {
    auto* shadow = new QGraphicsDropShadowEffect(box);
    shadow->setBlurRadius(50);
    shadow->setOffset(0, 18);
    shadow->setColor(theme.shadow);
    box->setGraphicsEffect(shadow);
}

}  // namespace

// Lines up the right edges and leaves the gap below the anchor. An anchor of 26 by 22 at (300, 8)
// has its corner at (326, 30), so a box 184 wide goes to (142, 36). The anchor must be a
// descendant of `within`, as mapTo requires.
QPoint hangUnder(const QWidget* anchor, QSize box, const QWidget* within) {
    const QPoint bottomRight = anchor->mapTo(within, QPoint(anchor->width(), anchor->height()));
    return {bottomRight.x() - box.width(), bottomRight.y() + kMenuGap};
}

HeaderBar::HeaderBar(const Theme& theme, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mainHeader"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(theme.headH);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(13, 0, 10, 0);
    row->setSpacing(10);

    // Texts and the square let the pointer through, so the window drags from anywhere on them.
    auto* square = new QWidget(this);
    square->setObjectName(QStringLiteral("headerSquare"));
    square->setAttribute(Qt::WA_StyledBackground);
    square->setFixedSize(11, 11);
    QFont nameFont = bodyFont(12, QFont::Bold);
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.01 * 12);
    auto* name =
        plainLabel(QStringLiteral("headerName"), QStringLiteral("Stintbar"), nameFont, this);
    m_version = plainLabel(QStringLiteral("headerVersion"), {}, bodyFont(11), this);
    m_counts = plainLabel(QStringLiteral("headerCounts"), {}, bodyFont(11), this);
    m_counts->setContentsMargins(4, 0, 0, 0);
    // The casts give the braced list a single element type, which the loop needs.
    for (QWidget* w : {square, static_cast<QWidget*>(name), static_cast<QWidget*>(m_version),
                       static_cast<QWidget*>(m_counts)}) {
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(w, 0, Qt::AlignVCenter);
    }
    m_version->hide();
    row->addStretch(1);

    m_right = new QWidget(this);
    m_right->setObjectName(QStringLiteral("headerRight"));
    auto* right = new QHBoxLayout(m_right);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(2);
    m_userIcon = new QLabel(m_right);
    m_userIcon->setObjectName(QStringLiteral("headerUserIcon"));
    // The press lands on the plain container beneath, which ignores it, and so it reaches the
    // header bar and can start a drag.
    m_userIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_user = new ElidedLabel(QStringLiteral("headerUser"), bodyFont(11), m_right);
    // A longer name is elided at this width instead of pushing against the counts on the left.
    m_user->setMaximumWidth(kUserMaxWidth);
    m_user->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_user->setContentsMargins(4, 0, 6, 0);
    right->addWidget(m_userIcon, 0, Qt::AlignVCenter);
    right->addWidget(m_user, 0, Qt::AlignVCenter);
    m_menu = makeButton(QStringLiteral("menuButton"), QStringLiteral("⋮"), bodyFont(16),
                        QStringLiteral("Více"), m_right);
    m_menu->setFixedSize(26, 22);
    m_hide = makeButton(QStringLiteral("hideButton"), QStringLiteral("✕"), bodyFont(14),
                        QStringLiteral("Skrýt do lišty (aplikace běží dál)"), m_right);
    m_hide->setFixedSize(26, 22);
    right->addWidget(m_menu, 0, Qt::AlignVCenter);
    right->addWidget(m_hide, 0, Qt::AlignVCenter);
    row->addWidget(m_right, 0, Qt::AlignVCenter);
    // Both calls use the icon and the name label, so they come after everything is built. The
    // empty name hides the two until a user is known.
    setUser({});
    setTheme(theme);
}

// Without a version the label is hidden and keeps its old text, which the next version replaces.
void HeaderBar::setVersion(const std::optional<QString>& version) {
    m_version->setVisible(version.has_value());
    if (version) setTextIfChanged(m_version, QStringLiteral("v") + *version);
}

// Czech has separate forms for one, for two to four and for the rest, as in 1 pozastavený, 3
// pozastavené, 5 pozastavených, so each word is passed three times.
void HeaderBar::setCounts(int active, int paused) {
    setTextIfChanged(m_counts,
                     QString::fromStdString(
                         core::czechCount(active, "aktivní", "aktivní", "aktivních") + " · " +
                         core::czechCount(paused, "pozastavený", "pozastavené", "pozastavených")));
}

void HeaderBar::setUser(const QString& name) {
    m_user->setFullText(name);
    m_user->setVisible(!name.isEmpty());
    m_userIcon->setVisible(!name.isEmpty());
}

// Qt does not apply style sheet rules again when a dynamic property changes. Unpolishing and
// polishing the button makes rules that depend on `open` take effect.
void HeaderBar::setMenuOpen(bool open) {
    m_menu->setProperty("open", open);
    m_menu->style()->unpolish(m_menu);
    m_menu->style()->polish(m_menu);
}

void HeaderBar::setTheme(const Theme& theme) {
    m_userIcon->setPixmap(mainIcon(MainIcon::Person, theme.text2, 12).pixmap(12, 12));
    setTextColor(m_user, theme.text2);
}

// The menu and hide buttons take their own presses, so a drag starts only from the rest of the
// bar. An unset callback is simply skipped.
void HeaderBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onDrag) onDrag();
    QWidget::mousePressEvent(event);
}

void HeaderBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onDoubleClick) onDoubleClick();
    QWidget::mouseDoubleClickEvent(event);
}

HeaderMenu::HeaderMenu(QWidget* anchor, std::function<void(Item)> chosen,
                       std::function<void()> closed, const Theme& theme, QWidget* parent,
                       bool trayItems)
    : MenuLayer(QStringLiteral("menuLayer"), QStringLiteral("headerMenu"), kMenuMinWidth, parent),
      m_anchor(anchor),
      m_chosen(std::move(chosen)),
      m_closed(std::move(closed)) {
    box()->setAccessibleName(QStringLiteral("Více"));
    QVBoxLayout* column = this->column();
    for (const MenuEntry& e : menuEntries(trayItems)) {
        if (e.dividerBefore) {
            column->addSpacing(4);
            auto* line = new QHBoxLayout;
            line->setContentsMargins(6, 0, 6, 0);
            line->addWidget(divider(box()));
            column->addLayout(line);
            column->addSpacing(4);
        }
        auto* button = makeButton(QString::fromLatin1(e.name), e.text,
                                  bodyFont(12, QFont::DemiBold), e.tooltip, box());
        button->setProperty("menuItem", true);
        // setTheme reads this back to draw the icon in the new colours. Every button in the box
        // needs it, because a missing property would read as 0 and give the first icon kind.
        button->setProperty("iconKind", static_cast<int>(e.icon));
        button->setAccessibleName(e.text);
        button->setIconSize(QSize(13, 13));
        // The entry lives only as long as the loop, so the click handler takes a copy of the item.
        const Item item = e.item;
        connect(button, &QPushButton::clicked, this, [this, item] {
            // Every item first closes the menu; the choice runs after.
            auto chosen = m_chosen;
            // The owner's callback may destroy this menu. The copy made above keeps the choice
            // callable then, so no member may be read after this line.
            if (m_closed) m_closed();
            if (chosen) chosen(item);
        });
        column->addWidget(button);
    }
    // The icons add to the size of the buttons, so they are set before the box is measured and
    // placed.
    setTheme(theme);
    placeBox();
}

void HeaderMenu::setSchemeItem(bool offered) {
    if (auto* item = box()->findChild<QPushButton*>(QStringLiteral("menuRegister"))) {
        // Asks whether the item would show inside the box. Plain isVisible is false for every item
        // while the menu itself is hidden. The divider above is not part of the button and stays
        // when the item is hidden.
        if (item->isVisibleTo(box()) == offered) return;
        item->setVisible(offered);
        placeBox();
    }
}

// The size has to be settled first, because hangUnder subtracts the width to keep the right edge
// under the anchor's.
void HeaderMenu::placeBox() {
    box()->adjustSize();
    box()->move(hangUnder(m_anchor, box()->size(), parentWidget()));
}

void HeaderMenu::setTheme(const Theme& theme) {
    for (QPushButton* b : box()->findChildren<QPushButton*>()) {
        // Quitting is the one item drawn in the danger colour; the others use the secondary text
        // colour.
        const auto icon = static_cast<MainIcon>(b->property("iconKind").toInt());
        b->setIcon(mainIcon(icon, icon == MainIcon::Power ? theme.danger : theme.text2, 13));
    }
    setShadow(box(), theme);
}

// Closes without a choice: only the closing callback runs, and m_chosen is not called.
void HeaderMenu::dismiss() {
    if (m_closed) m_closed();
}

}  // namespace stintbar::views
