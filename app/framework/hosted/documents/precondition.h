#pragma once

namespace quorvantis::framework::documents {

// What a write needs of the document as the commit finds it; a batch whose condition fails writes
// nothing.
struct Precondition {
    bool exists = true;
};

} // namespace quorvantis::framework::documents
