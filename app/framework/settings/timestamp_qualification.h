#pragma once

#include <QString>

namespace quorvantis::framework::settings {

// A timestamp is called qualified (eIDAS) only when its authority's name says so: one of
// kQualifiedTimestampIndicatorWords. The local stand-in's "Quorvantis Local TSA" is not.
bool isQualifiedTimestampProvider(const QString& provider);

} // namespace quorvantis::framework::settings
