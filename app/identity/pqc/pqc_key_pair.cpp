/*
 * Gives the key pair assignment and destruction that wipe the secret key it held before its memory
 * is reused or released.
 */
#include "pqc_key_pair.h"

#include "secure_wipe.h"

namespace quorvantis::identity {

PqcKeyPair::PqcKeyPair(QString algorithm, QString publicKey, std::vector<std::uint8_t> secretKey,
                       std::shared_ptr<const MlDsa87Engine> engine)
    : algorithm(std::move(algorithm))
    , publicKey(std::move(publicKey))
    , secretKey(std::move(secretKey))
    , engine(std::move(engine)) {}

PqcKeyPair& PqcKeyPair::operator=(const PqcKeyPair& other) {
    // Without this test, assigning a pair to itself would wipe the very key it is about to copy.
    if (this != &other) {
        secureWipe(secretKey);
        algorithm = other.algorithm;
        publicKey = other.publicKey;
        secretKey = other.secretKey;
        engine = other.engine;
    }
    return *this;
}

PqcKeyPair& PqcKeyPair::operator=(PqcKeyPair&& other) noexcept {
    if (this != &other) {
        // Wiped first, because the move may free the old buffer, after which it can no longer be
        // reached.
        secureWipe(secretKey);
        algorithm = std::move(other.algorithm);
        publicKey = std::move(other.publicKey);
        secretKey = std::move(other.secretKey);
        engine = std::move(other.engine);
    }
    return *this;
}

PqcKeyPair::~PqcKeyPair() {
    secureWipe(secretKey);
}

} // namespace quorvantis::identity
