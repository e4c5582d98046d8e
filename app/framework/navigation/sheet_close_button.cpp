/*
 * Sets up a flat button whose click passes the button itself to BottomSheet::closeEnclosing, so it
 * keeps no pointer to its sheet.
 */
#include "navigation/sheet_close_button.h"

#include "navigation/bottom_sheet.h"
#include "theme/palette.h"

namespace quorvantis::framework {

SheetCloseButton::SheetCloseButton(const QString& objectName, const QString& toolTip, QWidget* parent)
    : QToolButton(parent) {
    setObjectName(objectName);
    setText(QStringLiteral("✕"));
    setToolTip(toolTip);
    // The visible text is a mere symbol, so screen readers get the tooltip's wording.
    setAccessibleName(toolTip);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QToolButton { font-size: 18px; color: %1; padding: 4px; }")
                      .arg(Palette::mutedText.name()));
    connect(this, &QToolButton::clicked, this, [this] { BottomSheet::closeEnclosing(*this); });
}

} // namespace quorvantis::framework

#include "moc_sheet_close_button.cpp"
