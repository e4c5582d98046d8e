#pragma once

#include "ml_dsa_87_engine.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace quorvantis::identity {

// A signing identity as derived from the recovery phrase; never stored, dropped with its operation.
struct PqcKeyPair {
    QString algorithm;
    QString publicKey;                   // 2592 bytes as lower-case hexadecimal
    std::vector<std::uint8_t> secretKey; // 4896 bytes, wiped when the pair goes away
    std::shared_ptr<const MlDsa87Engine> engine;

    PqcKeyPair() = default;
    PqcKeyPair(QString algorithm, QString publicKey, std::vector<std::uint8_t> secretKey,
               std::shared_ptr<const MlDsa87Engine> engine);
    PqcKeyPair(const PqcKeyPair&) = default;
    PqcKeyPair(PqcKeyPair&&) noexcept = default;
    PqcKeyPair& operator=(const PqcKeyPair& other);
    PqcKeyPair& operator=(PqcKeyPair&& other) noexcept;
    ~PqcKeyPair();
};

} // namespace quorvantis::identity
