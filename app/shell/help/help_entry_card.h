#pragma once

#include "widgets/tappable_card.h"

#include <QPixmap>
#include <QString>

namespace quorvantis::shell {

// One way of getting help: its badge, title, short description and a chevron; tapped() opens it. The
// title and description are named objectName + "Title" and + "Description".
class HelpEntryCard : public framework::TappableCard {
    Q_OBJECT

public:
    HelpEntryCard(const QString& objectName, const QPixmap& badge, const QString& title,
                  const QString& description, QWidget* parent = nullptr);
};

} // namespace quorvantis::shell
