#pragma once

#include "widgets/plain_label.h"

#include <QColor>
#include <QFont>

namespace quorvantis::framework {

// A word-wrapped plain-text label in a text style and tone of the theme.
PlainLabel* textLabel(const QString& objectName, const QString& text, const QFont& font,
                      const QColor& colour);

} // namespace quorvantis::framework
