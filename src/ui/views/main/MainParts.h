// Small pieces the main window's parts share: labels and buttons in a given font, and the
// window's own style sheet.
#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

#include "ui/views/Theme.h"
#include "ui/views/dialogs/DialogParts.h"

class QPushButton;

namespace stintbar::views {

// A one-line label that ends in "…" when it does not fit, with its object name and font.
ElidedLabel* makeElided(const QString& name, const QFont& font, QWidget* parent);
// A plain-text label with its object name and font.
QLabel* makeLabel(const QString& name, const QString& text, const QFont& font, QWidget* parent);
// A push button with its object name, font and tooltip, also its accessible name when given.
QPushButton* makeButton(const QString& name, const QString& text, const QFont& font,
                        const QString& tooltip, QWidget* parent);
// Sets the text only when it differs, so that an unchanged broadcast costs no relayout.
void setTextIfChanged(QLabel* label, const QString& text);

// The main window's style sheet over the base style: every part of the window is styled here by
// object name, so that hundreds of rows and archive entries share one sheet instead of each
// carrying its own.
QString mainStyleSheet(const Theme& theme);

}  // namespace stintbar::views
