/*
 * Builds the heading row of a step card from a fixed-size badge and a wrapping title. The row is
 * returned without a parent, so the caller must place it in a layout or own it.
 */
#include "verification/verifier_step_header.h"

#include "theme/palette.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>

namespace quorvantis::verification {

QWidget* verifierStepHeader(const QString& number, const QString& title) {
    using framework::Palette;
    auto* row = new QWidget;
    // The number becomes part of the name: "4" gives "verifierStepHeader4".
    row->setObjectName(QStringLiteral("verifierStepHeader") + number);
    // The web report's header casts this layout to QHBoxLayout and inserts at index 1, so both its
    // type and the badge's first place matter.
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* badge = new framework::PlainLabel(number);
    badge->setObjectName(QStringLiteral("verifierStepNumber"));
    badge->setFixedSize(28, 28);
    badge->setAlignment(Qt::AlignCenter);
    // A radius of 14 is half the 28 px side, which turns the square into a circle.
    badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 14px; font-weight: bold;")
                             .arg(Palette::goldTint.name(), Palette::gold.name()));
    auto* heading = new framework::PlainLabel(title);
    heading->setObjectName(QStringLiteral("verifierStepTitle"));
    heading->setWordWrap(true);
    heading->setStyleSheet(
        QStringLiteral("font-weight: bold; font-size: 16px; color: %1;").arg(Palette::ink.name()));
    layout->addWidget(badge);
    // Only the title stretches, so it takes the width the badge leaves.
    layout->addWidget(heading, 1);
    return row;
}

} // namespace quorvantis::verification
