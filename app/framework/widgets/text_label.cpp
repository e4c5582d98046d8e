/*
 * Builds a label without a parent, which the caller must place or own.
 */
#include "widgets/text_label.h"

namespace quorvantis::framework {

PlainLabel* textLabel(const QString& objectName, const QString& text, const QFont& font,
                      const QColor& colour) {
    auto* label = new PlainLabel(text);
    label->setObjectName(objectName);
    label->setFont(font);
    label->setWordWrap(true);
    // name() gives the form #rrggbb, so a colour's transparency is not carried over.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    return label;
}

} // namespace quorvantis::framework
