// Shared pieces of the main window and its style sheet.
#include "ui/views/main/MainParts.h"

#include <QPushButton>

namespace stintbar::views {

ElidedLabel* makeElided(const QString& name, const QFont& font, QWidget* parent) {
    auto* label = new ElidedLabel(parent);
    label->setObjectName(name);
    label->setFont(font);
    return label;
}

QLabel* makeLabel(const QString& name, const QString& text, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

QPushButton* makeButton(const QString& name, const QString& text, const QFont& font,
                        const QString& tooltip, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFont(font);
    button->setCursor(Qt::PointingHandCursor);
    if (!tooltip.isEmpty()) {
        button->setToolTip(tooltip);
        // Symbols read badly; a button that shows one is named by its tooltip.
        button->setAccessibleName(tooltip);
    }
    return button;
}

void setTextIfChanged(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

QString mainStyleSheet(const Theme& t) {
    const QString rs = QString::number(t.radiusSm);
    QString s = QStringLiteral(
        // Header
        "#mainHeader { background: @surface2; border-bottom: 1px solid @border; }\n"
        "#headerSquare { background: @accent; border-radius: 3px; }\n"
        "#headerName { color: @text; }\n"
        "#headerVersion, #headerCounts { color: @text3; }\n"
        "#menuButton, #hideButton { border: none; background: transparent; color: @text2;"
        " border-radius: @rsm3px; padding: 0; }\n"
        "#menuButton[open=\"true\"] { background: @surface3; }\n"
        "#headerMenu, #removeBox, #toast { background: @solid; border: @bwpx solid @border2;"
        " border-radius: @rsmpx; }\n"
        "#toast { color: @text; padding: 9px 12px; }\n"
        "#menuDivider { background: @border; }\n"
        "QPushButton[menuItem=\"true\"] { text-align: left; padding: 8px 11px; border: none;"
        " border-radius: @rsm3px; background: transparent; color: @text2; }\n"
        "QPushButton[menuItem=\"true\"]:hover { background: @surface3; }\n"
        "#menuQuit { color: @danger; }\n"
        "#menuQuit:hover { background: rgba(255, 93, 93, 0.14); }\n"
        // Body
        "#mainBody, #mainBodyContent { background: transparent; border: none; }\n"
        "#summaryLabel { color: @text3; }\n"
        "#unloggedTotal { color: @text; }\n"
        "#statusChip { padding: 3px 9px; border-radius: @rsmpx; }\n"
        "#addButton { padding: 8px 14px; border: 1px solid @border2; background: @surface2;"
        " color: @text; border-radius: @rsmpx; }\n"
        "#sendButton { padding: 8px 16px; border: none; background: @accent; color: @accentFg;"
        " border-radius: @rsmpx; }\n"
        "#refreshButton { border: 1px solid @border2; background: transparent;"
        " border-radius: @rsmpx; }\n"
        "#noActive { color: @text3; }\n"
        "#pauseBanner { background: rgba(255, 60, 60, 0.1); border: 1px solid"
        " rgba(255, 60, 60, 0.32); border-radius: @rsmpx; }\n"
        "#pauseMark { color: @danger; }\n"
        "#pauseLabel { color: @text; }\n"
        "#snoozeText { color: @text2; }\n"
        "#snoozeCountdown { color: @idle; }\n"
        "#snoozeHint { color: @text3; }\n"
        // Rows
        "#requestRow { background: @surface2; border: 1px solid @border; border-radius: @rsmpx; }\n"
        "#requestRow[editing=\"true\"] { border: 2px solid @accent; }\n"
        "#rowNumber, #entryNumber { color: @text3; }\n"
        "#rowNumber { background: @surface3; border-radius: 3px; padding: 2px 5px; }\n"
        "#shareText { color: @text3; }\n"
        "#rowHeld { color: @text; }\n"
        "#calendarButton, #editButton { border: 1px solid @border2; background: transparent;"
        " color: @text2; border-radius: @rsmpx; padding: 0; }\n"
        "#editButton[editing=\"true\"] { border-color: @accent; color: @accent; }\n"
        "#dayBadge { background: @accent; color: @accentFg; border-radius: 7px;"
        " padding: 0 3px; }\n"
        "#rowPause { border: 1px solid @border2; background: transparent; color: @text2;"
        " border-radius: @rsmpx; }\n"
        "#doneButton { padding: 5px 10px; border: 1px solid @border2; background: transparent;"
        " color: @text2; border-radius: @rsmpx; }\n"
        "#rowEditor { border-top: 1px solid @border; margin-top: 9px; }\n"
        "#editorValue { color: @accent; }\n"
        "#editorConfirm { border: none; background: @accent; color: @accentFg;"
        " border-radius: @rsmpx; }\n"
        "#editorCancel { border: 1px solid @border2; background: transparent; color: @text2;"
        " border-radius: @rsmpx; }\n"
        // Archive
        "#historyEmpty, #groupAgo { color: @text3; }\n"
        "#groupDay { color: @text; }\n"
        "#groupDivider { background: @border; }\n"
        "#historyEntry { background: @surface2; border: 1px solid @border;"
        " border-radius: @rsmpx; }\n"
        "#entryLogged { color: @text2; }\n"
        "#moreButton { padding: 9px; border: 1px solid @border2; background: @surface2;"
        " color: @text2; border-radius: @rsmpx; }\n"
        // Remove menu
        "#removeItem { text-align: left; padding: 8px 11px; border: none; background: transparent;"
        " color: @danger; border-radius: @rsm3px; }\n"
        "#removeItem:hover { background: rgba(255, 93, 93, 0.14); }\n"
        "#removeText { color: @text2; }\n"
        "#removeCancel { padding: 7px 10px; border: 1px solid @border2; background: transparent;"
        " color: @text2; border-radius: @rsmpx; }\n"
        "#removeConfirmButton { padding: 7px 10px; border: none; background: @danger;"
        " color: #ffffff; border-radius: @rsmpx; }\n");
    const std::pair<const char*, QString> vars[] = {
        {"@surface2", css(t.surface2)},
        {"@surface3", css(t.surface3)},
        {"@solid", css(t.surfaceSolid)},
        {"@text3", css(t.text3)},
        {"@text2", css(t.text2)},
        {"@text", css(t.text)},
        {"@border2", css(t.border2)},
        {"@border", css(t.border)},
        {"@accentFg", css(t.accentFg)},
        {"@accent", css(t.accent)},
        {"@danger", css(t.danger)},
        {"@idle", css(t.idle)},
        {"@rsm3", QString::number(std::max(0, t.radiusSm - 3))},
        {"@rsm", rs},
        {"@bw", QString::number(t.bw)},
    };
    // Longer names first where one is the start of another (@text2 before @text).
    for (const auto& [name, value] : vars) s.replace(QLatin1String(name), value);
    return s;
}

}  // namespace stintbar::views
