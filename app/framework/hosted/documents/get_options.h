/*
 * Carries a read's source, which unless set is the store with cache fallback.
 */
#pragma once

#include "hosted/documents/source.h"

namespace quorvantis::framework::documents {

struct GetOptions {
    Source source = Source::serverAndCache;
};

} // namespace quorvantis::framework::documents
