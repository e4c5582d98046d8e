#pragma once

namespace quorvantis::framework::documents {

// merge: the written fields change, every other field of the document stays.
struct SetOptions {
    bool merge = false;
};

} // namespace quorvantis::framework::documents
