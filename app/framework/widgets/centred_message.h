#pragma once

#include <QString>

class QWidget;

namespace quorvantis::framework {

// A page state that is only a message: text (named objectName + "Text", muted body text) centred in the
// page with padding around it, and the control below under it when there is one (a retry button).
QWidget* centredMessage(const QString& objectName, const QString& text, int padding,
                        QWidget* below = nullptr);

} // namespace quorvantis::framework
