/*
 * Styles a card through a style sheet and records the chosen border as a dynamic property. The
 * sheet selects by object name, so the card must have its name before the call, and frames nested
 * inside it under other names keep their own look.
 */
#include "verification/verifier_card_decoration.h"

#include "theme/palette.h"

#include <QFrame>

namespace quorvantis::verification {

void verifierCardDecoration(QFrame& card, bool success, bool error) {
    using framework::Palette;
    // With both flags set, error wins.
    const QColor border = error     ? Palette::paleRedBorder
                          : success ? Palette::paleGreenBorder
                                    : Palette::lightBorder;
    card.setProperty("verifierBorder", error ? "error" : success ? "success" : "neutral");
    card.setAttribute(Qt::WA_StyledBackground);
    card.setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
            .arg(card.objectName(), Palette::white.name(), border.name()));
}

} // namespace quorvantis::verification
