#pragma once

#include <QString>
#include <array>
#include <cstddef>

namespace quorvantis::runner {

// The password on its way from the prompt to PAM: a fixed buffer of PAM's largest answer, so no copy is
// left behind by a reallocation, wiped after each use and when it goes.
class SecretBuffer {
public:
    static constexpr std::size_t kCapacity = 512;

    SecretBuffer() = default;
    SecretBuffer(const SecretBuffer&) = delete;
    SecretBuffer& operator=(const SecretBuffer&) = delete;
    ~SecretBuffer() { wipe(); }

    // Takes the text as UTF-8 and wipes the conversion's own copy; false when it does not fit.
    bool assign(const QString& text);
    // A copy in memory from malloc, as PAM's conversation hands it over and frees it.
    char* mallocCopy() const;
    void wipe();

    const std::array<char, kCapacity>& bytes() const { return m_bytes; }
    std::size_t size() const { return m_size; }

private:
    std::array<char, kCapacity> m_bytes{};
    std::size_t m_size = 0;
};

} // namespace quorvantis::runner
