#pragma once

#include "dilithium5_engine.h"
#include "ml_dsa_87_engine.h"
#include "pqc_key_pair.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

namespace quorvantis::identity {

inline constexpr char kMlDsa87Algorithm[] = "ML-DSA-87";
inline constexpr char kDilithium5Algorithm[] = "Crystals-Dilithium-5";

// The one entry point for post-quantum signatures: the identity key pair of a recovery phrase,
// signing with it and verification by algorithm identifier. Holds no state beyond its two engines.
class PqcService {
public:
    PqcService();

    // HKDF-SHA256 of the normalised phrase; any text gives a seed.
    QCoro::Task<QByteArray> deriveIdentitySeed(const QString& phrase) const;
    // The seed is derived here; key generation runs on a worker thread of its own.
    QCoro::Task<PqcKeyPair> derivePqcKeyPair(const QString& phrase) const;

    QString signWithKeyPair(const PqcKeyPair& keyPair, const QByteArray& message) const;
    // An absent or empty identifier means the older format; never throws.
    bool verifyPqcSignature(const std::optional<QString>& algorithm, const QByteArray& message,
                            const QString& publicKeyHex, const QString& signatureHex) const noexcept;

private:
    std::shared_ptr<const MlDsa87Engine> m_mlDsa87;
    std::shared_ptr<const Dilithium5Engine> m_dilithium5;
};

} // namespace quorvantis::identity
