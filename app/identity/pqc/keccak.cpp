/*
 * Applies the 24 rounds of the permutation under SHAKE to a caller's state. Each round folds
 * column parity into the lanes, rotates and moves them, mixes each row and adds a round constant,
 * in that fixed order. Two tables steer the moving step: how far each lane turns and where it
 * lands. The scratch arrays are wiped before returning.
 */
#include "keccak.h"

#include "secure_wipe.h"

#include <bit>

namespace quorvantis::identity {

namespace {

constexpr std::array<std::uint64_t, 24> roundConstants{
    0x0000000000000001ULL, 0x0000000000008082ULL, 0x800000000000808aULL, 0x8000000080008000ULL,
    0x000000000000808bULL, 0x0000000080000001ULL, 0x8000000080008081ULL, 0x8000000000008009ULL,
    0x000000000000008aULL, 0x0000000000000088ULL, 0x0000000080008009ULL, 0x000000008000000aULL,
    0x000000008000808bULL, 0x800000000000008bULL, 0x8000000000008089ULL, 0x8000000000008003ULL,
    0x8000000000008002ULL, 0x8000000000000080ULL, 0x000000000000800aULL, 0x800000008000000aULL,
    0x8000000080008081ULL, 0x8000000000008080ULL, 0x0000000080000001ULL, 0x8000000080008008ULL,
};

// Rotation offsets of rho, in lane order x + 5y.
constexpr std::array<int, 25> rotations{0,  1,  62, 28, 27, 36, 44, 6,  55, 20, 3,  10, 43,
                                        25, 39, 41, 45, 15, 21, 8,  18, 2,  61, 56, 14};

// Destination of lane (x, y) under pi: (y, 2x + 3y mod 5).
constexpr std::array<int, 25> piTargets = [] {
    std::array<int, 25> targets{};
    for (int x = 0; x < 5; ++x) {
        for (int y = 0; y < 5; ++y) {
            // Lane 1 (x = 1, y = 0) goes to 0 + 5 * (2 mod 5) = 10.
            targets[x + 5 * y] = y + 5 * ((2 * x + 3 * y) % 5);
        }
    }
    return targets;
}();

} // namespace

void keccakF1600(KeccakState& state) {
    KeccakState moved;
    std::array<std::uint64_t, 5> parity;
    for (std::uint64_t constant : roundConstants) {
#pragma GCC unroll 5
        for (int x = 0; x < 5; ++x) {
            parity[x] = state[x] ^ state[x + 5] ^ state[x + 10] ^ state[x + 15] ^ state[x + 20];
        }
#pragma GCC unroll 5
        // Parity is complete before a lane changes, so each mix value reflects the state at the
        // start of the round.
        for (int x = 0; x < 5; ++x) {
            const std::uint64_t mix = parity[(x + 4) % 5] ^ std::rotl(parity[(x + 1) % 5], 1);
#pragma GCC unroll 5
            for (int y = 0; y < 25; y += 5) {
                state[x + y] ^= mix;
            }
        }
#pragma GCC unroll 25
        // The second array is needed because moving in place would overwrite lanes not yet read.
        for (int lane = 0; lane < 25; ++lane) {
            moved[piTargets[lane]] = std::rotl(state[lane], rotations[lane]);
        }
#pragma GCC unroll 5
        for (int y = 0; y < 25; y += 5) {
#pragma GCC unroll 5
            for (int x = 0; x < 5; ++x) {
                // Reads come from moved alone, so a lane already written cannot disturb its row
                // neighbours.
                state[x + y] = moved[x + y] ^ (~moved[(x + 1) % 5 + y] & moved[(x + 2) % 5 + y]);
            }
        }
        state[0] ^= constant;
    }
    // Both arrays hold values derived from the state, which may have absorbed a secret.
    secureWipe(moved);
    secureWipe(parity);
}

} // namespace quorvantis::identity
