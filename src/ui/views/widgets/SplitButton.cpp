// The two-part button.
#include "ui/views/widgets/SplitButton.h"

#include <QHBoxLayout>

namespace stintbar::views {

// Joins two push buttons into one control: a main part with text and icon, and a narrow "!" part,
// each running its own callback. The constructor fixes the sizes, fonts and connections, then
// calls setTheme, which writes the style sheets that make the halves look like one button. The
// options are kept because setTheme needs the tone, width and padding again on every theme change.
SplitButton::SplitButton(Options options, std::function<void()> mainAction,
                         std::function<void()> soloAction, const Theme& theme, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("splitButton"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_main = new QPushButton(m_options.mainText, this);
    m_main->setObjectName(QStringLiteral("splitMain"));
    m_main->setIcon(m_options.mainIcon);
    m_main->setToolTip(m_options.mainTooltip);
    m_main->setFont(bodyFont(m_options.fontPx, QFont::DemiBold));
    m_main->setFixedHeight(m_options.height);
    // A width of 0 leaves the part as wide as its content and padding ask. A fixed width drops the
    // side padding in setTheme: 90 gives 90 px with padding 0, while 0 with a mainPadding of 12
    // gives 12 px on either side.
    if (m_options.mainWidth > 0) m_main->setFixedWidth(m_options.mainWidth);

    m_solo = new QPushButton(QStringLiteral("!"), this);
    m_solo->setObjectName(QStringLiteral("splitSolo"));
    m_solo->setToolTip(m_options.soloTooltip);
    m_solo->setFont(bodyFont(m_options.soloFontPx, QFont::ExtraBold));
    m_solo->setFixedSize(m_options.soloWidth, m_options.height);

    for (QPushButton* b : {m_main, m_solo}) {
        b->setCursor(Qt::PointingHandCursor);
        row->addWidget(b, 0, Qt::AlignVCenter);
    }
    // The connection owns the callback from here on. An empty one is allowed and makes the click
    // do nothing; calling it unchecked would throw.
    connect(m_main, &QPushButton::clicked, this, [action = std::move(mainAction)] {
        if (action) action();
    });
    connect(m_solo, &QPushButton::clicked, this, [action = std::move(soloAction)] {
        if (action) action();
    });
    setTheme(theme);
}

void SplitButton::setTheme(const Theme& t) {
    const bool accent = m_options.tone == Tone::Accent;
    const QString border = css(accent ? t.accentInk : t.border2);
    const QString background = accent ? css(t.accentDim) : QStringLiteral("transparent");
    const QString text = css(accent ? t.accentInk : t.text2);
    // Goes into both sheets as %1, and the arg calls after that scan the result again, so no place
    // marker may be left in this text.
    const QString common = QStringLiteral("border: 1px solid %1; background: %2; color: %3;")
                               .arg(border, background, text);
    const int r = t.radiusSm;
    // The main part has no right border, so the two parts share the solo part's left one.
    m_main->setStyleSheet(
        QStringLiteral("QPushButton { %1 border-right: none;"
                       " border-top-left-radius: %2px;"
                       " border-bottom-left-radius: %2px;"
                       " border-top-right-radius: 0; border-bottom-right-radius: 0;"
                       " padding: 0 %3px; }")
            .arg(common)
            .arg(r)
            .arg(m_options.mainWidth > 0 ? 0 : m_options.mainPadding));
    // Mirrors the main part: rounded on the right, square where the two meet, and with all four
    // borders, the left one being the dividing line.
    m_solo->setStyleSheet(QStringLiteral("QPushButton { %1 border-top-right-radius: %2px;"
                                         " border-bottom-right-radius: %2px;"
                                         " border-top-left-radius: 0; border-bottom-left-radius: 0;"
                                         " padding: 0; }")
                              .arg(common)
                              .arg(r));
}

}  // namespace stintbar::views
