// The add dialog's toolbar.
#include "ui/views/add/AddToolbar.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "ui/views/Theme.h"
#include "ui/views/Themed.h"
#include "ui/views/add/AddDialogParts.h"
#include "ui/views/dialogs/DialogParts.h"
#include "ui/views/widgets/AccessibleRole.h"
#include "ui/views/widgets/KeyboardFocus.h"
#include "ui/views/widgets/Labels.h"
#include "ui/views/widgets/Layouts.h"
#include "ui/views/add/RequestNumberField.h"

namespace stintbar::views {

using add::spaced;

// Lays out the number field, the add button, the search box and the error line, and passes what
// the user does to the handlers. Typed texts go out through numberChanged and searchChanged, while
// the state of a running add and its error come back in through render. The constructor gives the
// add button no label and sets no theme colours, so render and setTheme both have to follow it.
// The bar paints its own background and bottom line from the colours that setTheme stores.
AddToolbar::AddToolbar(const QString& number, const QString& search, Handlers handlers,
                       QWidget* parent)
    : QWidget(parent), m_handlers(std::move(handlers)) {
    setObjectName(QStringLiteral("addToolbar"));
    auto* know = plainLabel(QStringLiteral("addKnowLabel"), QStringLiteral("ZNÁM ČÍSLO"),
                            spaced(bodyFont(10, QFont::DemiBold), 0.06), this);

    m_number = new RequestNumberField(this);
    m_number->setObjectName(QStringLiteral("addNumber"));
    m_number->setFixedWidth(120);
    m_number->setFont(monoFont(12));
    m_number->setPlaceholderText(QStringLiteral("T123456"));
    m_number->setToolTip(
        QStringLiteral("Můžeš vložit i celý text — číslo Txxxxx se z něj vytáhne"));
    m_number->setAccessibleName(QStringLiteral("Číslo požadavku"));
    m_number->setText(number);
    // Connected after setText, so restoring the kept number does not report it back as a change.
    connect(m_number, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Calling an empty std::function throws, so each handler is tested first and may be left
        // unset.
        if (m_handlers.numberChanged) m_handlers.numberChanged(text);
    });
    // Enter goes straight to the handler and not through the button, so the button's disabled
    // state does not hold it back.
    connect(m_number, &QLineEdit::returnPressed, this, [this] {
        if (m_handlers.add) m_handlers.add();
    });

    m_addButton = new QPushButton(this);
    m_addButton->setObjectName(QStringLiteral("addNumberButton"));
    m_addButton->setToolTip(QStringLiteral("Načíst požadavek ze serveru a aktivovat"));
    m_addButton->setFont(bodyFont(11, QFont::DemiBold));
    connect(m_addButton, &QPushButton::clicked, this, [this] {
        if (m_handlers.add) m_handlers.add();
    });

    auto* searchBox = new QFrame(this);
    searchBox->setObjectName(QStringLiteral("addSearchBox"));
    setAccessibleRole(searchBox, QAccessible::Pane);
    searchBox->setMinimumWidth(240);
    searchBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_magnifier = new add::Magnifier(searchBox);
    m_search = new QLineEdit(searchBox);
    m_search->setObjectName(QStringLiteral("addSearch"));
    m_search->setFont(bodyFont(12));
    m_search->setPlaceholderText(
        QStringLiteral("Hledat v přiřazených požadavcích — filtruje oba panely…"));
    m_search->setAccessibleName(QStringLiteral("Hledat v přiřazených požadavcích"));
    m_search->setText(search);
    m_search->setMinimumHeight(30);
    // The restored text was set before this connection, so it triggers no search. The order also
    // matters because the lambda uses m_searchClear, which is created just below.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_searchClear->setVisible(!text.isEmpty());
        if (m_handlers.searchChanged) m_handlers.searchChanged(text);
    });
    m_searchClear = new QPushButton(QStringLiteral("✕"), searchBox);
    m_searchClear->setObjectName(QStringLiteral("addSearchClear"));
    m_searchClear->setToolTip(QStringLiteral("Zrušit hledání"));
    m_searchClear->setAccessibleName(QStringLiteral("Zrušit hledání"));
    m_searchClear->setFixedSize(20, 20);
    m_searchClear->setCursor(Qt::PointingHandCursor);
    // Set by hand here, because the handler that normally switches it was not yet connected when
    // the text was restored.
    m_searchClear->setVisible(!search.isEmpty());
    // Clearing emits textChanged, so the handler above hides this button and reports the empty
    // search; nothing more is needed here.
    connect(m_searchClear, &QPushButton::clicked, this, [this] { m_search->clear(); });

    m_error = plainLabel(QStringLiteral("addError"), QString(), bodyFont(10.5), this);
    m_error->setWordWrap(true);

    using namespace layout;
    Row{aligned(m_magnifier, Qt::AlignVCenter), cell(m_search, 1),
        aligned(m_searchClear, Qt::AlignVCenter)}
        .margins(10, 0, 6, 0)
        .spacing(6)
        .on(searchBox);
    Column{Row{know, m_number, m_addButton, stretch(), cell(searchBox, 1)}.spacing(12), m_error}
        .margins(15, 12, 15, 13)
        .spacing(8)
        .on(this);
}

void AddToolbar::render(bool numberEmpty, bool adding, const std::optional<QString>& error) {
    // Read-only rather than disabled: a disabled field would hand the keyboard to the search.
    m_number->setReadOnly(adding);
    // With a number present and no add running the button is enabled; while the add runs it is
    // disabled, dimmed and reads "Načítám…", even though the number is still there.
    const bool enabled = !numberEmpty && !adding;
    m_addButton->setEnabled(enabled);
    const QString label =
        adding ? QStringLiteral("Načítám…") : QStringLiteral("Přidat & aktivovat");
    setButtonText(m_addButton, label);
    m_addButton->setCursor(enabled ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    setOpacity(m_addButton, enabled ? 1.0 : 0.5);
    m_error->setText(error.value_or(QString()));
    // Hidden without an error, so the layout reserves no height for an empty line.
    m_error->setVisible(error.has_value());
}

void AddToolbar::setTheme(const Theme& t) {
    m_background = t.surface2;
    m_border = t.border;
    // The two colours above are used in paintEvent, so they show only after a repaint.
    update();
    // Each arg call fills the lowest markers still left: the radius takes %1, then the three
    // colours take %2 to %4 in one go. Reordering the calls would put values in the wrong places.
    m_number->setStyleSheet(QStringLiteral("QLineEdit { padding: 7px 9px; border-radius: %1px;"
                                           " border: 1px solid %2; background: %3; color: %4; }")
                                .arg(t.radiusSm)
                                .arg(css(t.border2), css(t.surfaceSolid), css(t.text)));
    m_addButton->setStyleSheet(QStringLiteral("QPushButton { padding: 7px 13px; border: none;"
                                              " border-radius: %1px; background: %2; color: %3; }")
                                   .arg(t.radiusSm)
                                   .arg(css(t.accent), css(t.accentFg)));
    // The parent is the search box. One sheet on it styles the frame, the field and the clear
    // button together, and the object name in the selector keeps the border on the frame itself.
    m_search->parentWidget()->setStyleSheet(
        QStringLiteral("QFrame#addSearchBox { border: 1px solid %1;"
                       " border-radius: %2px; background: %3; }"
                       " QLineEdit { border: none; background: transparent;"
                       " color: %4; }"
                       " QPushButton { border: none; background: transparent;"
                       " color: %5; }")
            .arg(css(t.border2))
            .arg(t.radiusSm)
            .arg(css(t.surfaceSolid), css(t.text), css(t.text3)));
    m_magnifier->color = t.text3;
    setTextColor(m_error, t.danger);
}

void AddToolbar::clearNumber() {
    // Clearing a filled field emits textChanged, so numberChanged receives the empty text as well.
    m_number->clear();
}

void AddToolbar::focusNumber() {
    m_number->setFocus(Qt::OtherFocusReason);
}

void AddToolbar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_background);
    // The line covers the last pixel row, y = 49 at a height of 50, and is drawn after the
    // background so that it stays on top.
    p.fillRect(QRect(0, height() - 1, width(), 1), m_border);
}

}  // namespace stintbar::views
