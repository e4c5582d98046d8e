#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace quorvantis::dashboards {

// A home's header: its title over a second line, with its refresh control at the trailing end.
QWidget* homeHeader(const QString& objectName, const QString& title, QLabel* secondLine, QWidget* action);

// A card that states the signing is live: a shield, a bold title over a line of text, and a trailing mark.
QWidget* homeStatusCard(const QString& objectName, const QString& title, const QString& text,
                        QWidget* trailing);

} // namespace quorvantis::dashboards
