/*
 * Carries a password from Qt text to a C string through a fixed array, clearing with
 * explicit_bzero, which the compiler may not optimise away as it may a plain memset.
 */
#include "secret_buffer.h"

#include <QByteArray>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace quorvantis::runner {

// Wiping first leaves the buffer empty when the text is refused. At most 511 bytes fit; a text
// with a zero inside is refused, since a C string would end there.
bool SecretBuffer::assign(const QString& text) {
    wipe();
    QByteArray utf8 = text.toUtf8();
    // One byte stays for the terminating zero PAM expects.
    const bool fits = static_cast<std::size_t>(utf8.size()) < kCapacity && !utf8.contains('\0');
    if (fits) {
        std::memcpy(m_bytes.data(), utf8.constData(), static_cast<std::size_t>(utf8.size()));
        m_size = static_cast<std::size_t>(utf8.size());
    }
    explicit_bzero(utf8.data(), static_cast<std::size_t>(utf8.size()));
    return fits;
}

char* SecretBuffer::mallocCopy() const {
    // The extra zeroed byte terminates the string; the result is null when memory runs out.
    auto* copy = static_cast<char*>(std::calloc(m_size + 1, 1));
    if (copy != nullptr) {
        std::memcpy(copy, m_bytes.data(), m_size);
    }
    return copy;
}

void SecretBuffer::wipe() {
    explicit_bzero(m_bytes.data(), m_bytes.size());
    m_size = 0;
}

} // namespace quorvantis::runner
