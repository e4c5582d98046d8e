#pragma once

#include <QString>

class QScrollArea;
class QWidget;

namespace quorvantis::framework {

// A frameless vertical scroll area over the page's background whose content, column, is centred and at
// most maxWidth wide.
QScrollArea* scrollableColumn(const QString& objectName, QWidget* column, int maxWidth);

} // namespace quorvantis::framework
