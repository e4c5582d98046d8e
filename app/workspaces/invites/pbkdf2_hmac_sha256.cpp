/*
 * Stretches a password and a salt into a key of the asked length with PBKDF2, as a coroutine that
 * suspends on a timer at regular intervals. It keys one MAC context from the password, then builds
 * the output in 32-byte blocks, XORing a chain of HMAC results into each. A pause leaves the whole
 * state in the coroutine frame, and the timer callback resumes it at the same iteration. The
 * blocks share the one MAC context, so its computations must run one after another.
 */
#include "workspaces/invites/pbkdf2_hmac_sha256.h"

#include <coroutine>
#include <memory>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <stdexcept>

namespace quorvantis::workspaces {

namespace {

constexpr int kDigestLength = 32;

// Suspends the coroutine until the timer fires.
class TimerPause {
public:
    TimerPause(framework::TimerSource& timers, std::chrono::milliseconds delay)
        : m_timers(timers)
        , m_delay(delay) {}

    // Not ready even for a zero delay, so each co_await really suspends and goes through the
    // timer.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) {
        m_pending = m_timers.start(m_delay, [waiting] { waiting.resume(); });
    }
    void await_resume() const noexcept {}

private:
    framework::TimerSource& m_timers;
    std::chrono::milliseconds m_delay;
    // Kept in the awaiter, which lives in the coroutine frame until the co_await ends, so the
    // pending timer stays held for the whole suspension.
    std::unique_ptr<framework::TimerSource::Pending> m_pending;
};

// One deleter serves both OpenSSL handles: the pointer type selects the matching free function.
struct MacDeleter {
    void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); }
    void operator()(EVP_MAC_CTX* context) const { EVP_MAC_CTX_free(context); }
};

// HMAC-SHA256 keyed once with the password; every later start reuses that keyed state.
class KeyedHmac {
public:
    explicit KeyedHmac(const QByteArray& password)
        : m_mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr)) {
        if (!m_mac) {
            throw std::runtime_error("HMAC indisponible");
        }
        m_context.reset(EVP_MAC_CTX_new(m_mac.get()));
        // OpenSSL takes the digest name through a non-const pointer, hence a local array; the
        // length 0 makes it measure the string itself.
        char digest[] = "SHA256";
        const OSSL_PARAM parameters[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                         OSSL_PARAM_construct_end()};
        // An empty password is a valid key; OpenSSL needs a non-null pointer for it.
        static const unsigned char none = 0;
        const auto* key =
            password.isEmpty() ? &none : reinterpret_cast<const unsigned char*>(password.constData());
        if (!m_context ||
            !EVP_MAC_init(m_context.get(), key, static_cast<std::size_t>(password.size()), parameters)) {
            throw std::runtime_error("HMAC-SHA256 non initialisé");
        }
        // The init above has already started a computation, so the first compute can go straight
        // to its input.
        m_keyed = true;
    }

    // out = HMAC(password, first || second).
    void compute(const unsigned char* first, std::size_t firstLength, const unsigned char* second,
                 std::size_t secondLength, unsigned char* out) {
        std::size_t length = 0;
        // The steps stop at the first failure. A null key restarts the context with the key it
        // already holds, which spares the key setup on each iteration. The input is absorbed
        // before the final step writes, so out may be the same buffer as first.
        if ((!m_keyed && !EVP_MAC_init(m_context.get(), nullptr, 0, nullptr)) ||
            !EVP_MAC_update(m_context.get(), first, firstLength) ||
            (secondLength > 0 && !EVP_MAC_update(m_context.get(), second, secondLength)) ||
            !EVP_MAC_final(m_context.get(), out, &length, kDigestLength) || length != kDigestLength) {
            throw std::runtime_error("HMAC-SHA256 en échec");
        }
        // The final step has used up the started computation, so the next call has to restart the
        // context.
        m_keyed = false;
    }

private:
    std::unique_ptr<EVP_MAC, MacDeleter> m_mac;
    std::unique_ptr<EVP_MAC_CTX, MacDeleter> m_context;
    bool m_keyed = false;
};

} // namespace

QCoro::Task<QByteArray> pbkdf2HmacSha256(Pbkdf2Parameters parameters, QByteArray salt, QByteArray password,
                                         framework::TimerSource& timers) {
    // pauseEvery is a divisor in the loop below, so zero must be refused before it is reached.
    if (parameters.iterations < 1 || parameters.keyLength < 1 || parameters.pauseEvery < 1) {
        throw std::invalid_argument("paramètres PBKDF2 invalides");
    }
    KeyedHmac hmac(password);
    // Rounds up to whole blocks: 32 bytes give (32 + 31) / 32 = 1 block, 33 bytes give 64 / 32 =
    // 2.
    const int blocks = (parameters.keyLength + kDigestLength - 1) / kDigestLength;
    QByteArray output(blocks * kDigestLength, Qt::Uninitialized);
    const auto* saltBytes = reinterpret_cast<const unsigned char*>(salt.constData());
    for (int block = 1; block <= blocks; ++block) {
        // The block number as four big-endian bytes, counted from 1 as PBKDF2 requires: block 1 is
        // 0, 0, 0, 1.
        const unsigned char index[4] = {
            static_cast<unsigned char>(block >> 24), static_cast<unsigned char>(block >> 16),
            static_cast<unsigned char>(block >> 8), static_cast<unsigned char>(block)};
        unsigned char u[kDigestLength];
        unsigned char t[kDigestLength];
        // U1 = HMAC(password, salt || INT(i)): the salt may be empty, the index never is.
        if (salt.isEmpty()) {
            hmac.compute(index, sizeof index, nullptr, 0, u);
        } else {
            hmac.compute(saltBytes, static_cast<std::size_t>(salt.size()), index, sizeof index, u);
        }
        // U1 counts as the first iteration, so the loop starts at 1 and runs iterations - 1 times.
        std::copy(u, u + kDigestLength, t);
        for (int l = 1; l < parameters.iterations; ++l) {
            // With 100,000 iterations and a pause every 2,000, l hits the multiples from 2,000 to
            // 98,000: 49 pauses per block.
            if (l % parameters.pauseEvery == 0) {
                co_await TimerPause(timers, parameters.pause);
            }
            hmac.compute(u, kDigestLength, nullptr, 0, u);
            for (int i = 0; i < kDigestLength; ++i) {
                t[i] ^= u[i];
            }
        }
        std::copy(t, t + kDigestLength,
                  reinterpret_cast<unsigned char*>(output.data()) + (block - 1) * kDigestLength);
    }
    // Drops the surplus of the last block: for 33 bytes, 31 of the 64 computed.
    output.truncate(parameters.keyLength);
    co_return output;
}

} // namespace quorvantis::workspaces
