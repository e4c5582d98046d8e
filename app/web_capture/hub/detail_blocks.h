#pragma once

#include <QColor>
#include <QString>

class QIcon;
class QLabel;
class QLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace quorvantis::framework {
class Card;
}

namespace quorvantis::web_capture {

// A full-width white card with a bold title line; content receives what follows the title.
framework::Card* sectionCard(const QString& objectName, const QString& title, QVBoxLayout*& content);
// The label in a grey 140 px column, the value in dark text cut with an ellipsis; objectName names the
// row, objectName + "Value" its value.
QWidget* valueRow(const QString& objectName, const QString& label, const QString& value,
                  bool monospace = false);
// The label column of valueRow beside any value widget.
QWidget* valueRow(const QString& objectName, const QString& label, QWidget* value);
// symbol drawn in colour as a button's icon.
QIcon glyphIcon(const QString& symbol, const QColor& colour);
// Takes every item out of layout; its widgets leave the tree at once and are deleted once the event
// that led here (often a click on one of them) is done.
void dropWidgets(QLayout& layout);
// A small rounded label: text in colour on its tint.
QLabel* chip(const QString& objectName, const QString& text, const QColor& colour);
// Gives a chip another text and colour.
void restyleChip(QLabel& chip, const QString& text, const QColor& colour);
// A borderless link with the pointing hand: a symbol, then text when there is one.
QPushButton* linkButton(const QString& objectName, const QString& symbol, const QString& text,
                        const QString& toolTip);

} // namespace quorvantis::web_capture
