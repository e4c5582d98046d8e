/*
 * Supplies named edits that each make the hint section of a valid signature break one encoding
 * rule. The first two edits look for a polynomial with at least two positions, since repeating or
 * swapping needs a pair. A caller must check beforehand that this search does not give -1, because
 * the edits use its result as an index unchecked.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quorvantis::identity::testing {

// Ways to break the hint section (omega = 75 position bytes, then 8 running totals) of a valid signature.
struct HintSectionMutation {
    std::string name;
    std::function<void(std::uint8_t* hints)> apply;
};

// Index of the first polynomial with at least two hint positions, or -1.
inline int polynomialWithTwoHints(const std::uint8_t* hints) {
    int previous = 0;
    for (int i = 0; i < 8; ++i) {
        // Totals are cumulative, so a difference is one polynomial's own count: totals 1, 1, 4
        // mean counts 1, 0, 3 and give index 2.
        if (hints[75 + i] - previous >= 2) {
            return i;
        }
        previous = hints[75 + i];
    }
    return -1;
}

inline std::vector<HintSectionMutation> hintSectionMutations() {
    return {
        {"repeated position",
         [](std::uint8_t* h) {
             const int poly = polynomialWithTwoHints(h);
             // A polynomial's positions start where the previous running total ends, and
             // polynomial 0 starts at 0.
             const int first = poly == 0 ? 0 : h[75 + poly - 1];
             h[first + 1] = h[first];
         }},
        {"decreasing positions",
         [](std::uint8_t* h) {
             const int poly = polynomialWithTwoHints(h);
             const int first = poly == 0 ? 0 : h[75 + poly - 1];
             std::swap(h[first], h[first + 1]);
         }},
        {"falling running total",
         [](std::uint8_t* h) {
             // Last totals 60 and 66 become 61 and 60, so the sequence falls at its end.
             h[75 + 7] = h[75 + 6];
             h[75 + 6] = static_cast<std::uint8_t>(h[75 + 7] + 1);
         }},
        {"running total above 75",
         [](std::uint8_t* h) {
             h[75 + 7] = 76;
         }},
        {"non-zero padding after the last position",
         [](std::uint8_t* h) {
             h[74] = 1;
         }},
    };
}

} // namespace quorvantis::identity::testing
