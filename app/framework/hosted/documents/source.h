#pragma once

namespace quorvantis::framework::documents {

// Where a read is answered from: the store, falling back to the local cache only when the store
// cannot be reached (serverAndCache); the store alone; the local cache alone.
enum class Source { serverAndCache, server, cache };

} // namespace quorvantis::framework::documents
