#pragma once

class QString;
class QWidget;

namespace quorvantis::verification {

// A card's numbered heading: the number in the accent gold inside a small circle of its light tint, then
// the title in bold over the rest of the row.
QWidget* verifierStepHeader(const QString& number, const QString& title);

} // namespace quorvantis::verification
