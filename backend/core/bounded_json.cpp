/*
 * Counts bracket depth in a single pass over the raw text, without recursion, so a body can be
 * refused before a parser builds anything from it.
 */
#include "core/bounded_json.h"

namespace quorvantis::backend {

bool nestsWithinJsonDepth(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        // Brackets inside a string do not nest: "[[" between quotes leaves depth unchanged.
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

} // namespace quorvantis::backend
