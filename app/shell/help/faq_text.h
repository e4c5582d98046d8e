#pragma once

#include <QMap>
#include <QString>

namespace quorvantis::shell {

// The text for language; else the English one; else the French one; else the empty text.
QString faqText(const QMap<QString, QString>& texts, const QString& language);

} // namespace quorvantis::shell
