#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quorvantis::identity {

// SHAKE of the platform's crypto library, for the older signature format.
class PlatformShake {
public:
    // A byte stream over one input; it asks for a longer output when the current one runs out.
    class Reader {
    public:
        static Reader shake128(std::span<const std::uint8_t> input) { return {input, false, 5 * 168}; }
        static Reader shake256(std::span<const std::uint8_t> input) { return {input, true, 136}; }

        std::uint8_t nextByte();
        void nextBytes(std::span<std::uint8_t> out);

    private:
        Reader(std::span<const std::uint8_t> input, bool wide, std::size_t firstLength);
        void extend();

        std::vector<std::uint8_t> m_input;
        bool m_wide;
        std::size_t m_blockBytes;
        std::vector<std::uint8_t> m_output;
        std::size_t m_position = 0;
    };

    static void digest256(std::span<const std::uint8_t> input, std::span<std::uint8_t> out);
    static void digest(bool wide, std::span<const std::uint8_t> input, std::span<std::uint8_t> out);
};

} // namespace quorvantis::identity
