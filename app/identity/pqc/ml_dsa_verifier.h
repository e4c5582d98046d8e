/*
 * Decides whether a signature is valid by recomputing its challenge hash and comparing it with the
 * one the signature carries. verify derives mu from the message and goes on to verifyMu, which
 * decodes the public key and hands over to verifyExpanded for the arithmetic; a caller that
 * already has mu or a decoded key can enter further down. Input of the wrong size or form gives
 * false. Each step draws its hashes from the one Shake member, so calls on one verifier must
 * follow one another.
 */
#pragma once

#include "ml_dsa_packing.h"
#include "ml_dsa_sampling.h"

#include <memory>
#include <vector>

namespace quorvantis::identity {

// The verification equation shared by ML-DSA-87 and Dilithium5. Shake supplies the hash: digest256(input,
// out) and the byte streams shake128(input) / shake256(input); one instance serves one verification.
template <typename Shake> class MlDsaVerifier {
public:
    explicit MlDsaVerifier(const MlDsaParameters& parameters)
        : m_parameters(parameters) {}

    // mPrime is what follows tr in the message representative.
    bool verify(std::span<const std::uint8_t> publicKey, std::span<const std::uint8_t> mPrime,
                std::span<const std::uint8_t> signature) {
        // verifyMu repeats this test; here it refuses a key of the wrong size before the message
        // is hashed.
        if (publicKey.size() != publicKeyBytes) {
            return false;
        }
        return verifyMu(publicKey, messageMu(publicKey, mPrime), signature);
    }

    // mu = H(H(key bytes) || mPrime), with the hash sizes of the parameter set.
    std::array<std::uint8_t, muBytes> messageMu(std::span<const std::uint8_t> keyBytes,
                                                std::span<const std::uint8_t> mPrime) {
        // One buffer holds tr followed by mPrime, so the second hash runs over their concatenation
        // in a single call.
        std::vector<std::uint8_t> trAndMessage(m_parameters.trBytes + mPrime.size());
        // The length of the output span sets the digest length, so trBytes alone decides how much
        // of the hash becomes tr.
        m_shake.digest256(keyBytes, std::span(trAndMessage).first(m_parameters.trBytes));
        std::copy(mPrime.begin(), mPrime.end(), trAndMessage.begin() + m_parameters.trBytes);
        std::array<std::uint8_t, muBytes> mu{};
        m_shake.digest256(trAndMessage, mu);
        return mu;
    }

    bool verifyMu(std::span<const std::uint8_t> publicKey, std::span<const std::uint8_t> mu,
                  std::span<const std::uint8_t> signature) {
        if (publicKey.size() != publicKeyBytes) {
            return false;
        }
        // On the heap because of its size: a polynomial takes 256 * 4 = 1024 bytes, so with k = 8
        // and l = 7 the matrix and t1 come to 64 KiB.
        auto key = std::make_unique<ExpandedKey>();
        expandMatrix(key->matrix, publicKey.first(seedBytes), m_shake);
        // The t1 polynomials follow the seed back to back: with 320 bytes each, number 7 covers
        // bytes 2272 to 2591, the end of the key.
        for (int i = 0; i < mlDsaK; ++i) {
            unpackT1(key->t1[i], publicKey.subspan(seedBytes + i * t1PolyBytes, t1PolyBytes));
        }
        return verifyExpanded(key->matrix, key->t1, mu, signature);
    }

    // For keys whose matrix A and t1 are already decoded.
    bool verifyExpanded(const MlDsaMatrix& matrix, const MlDsaPolyVecK& t1, std::span<const std::uint8_t> mu,
                        std::span<const std::uint8_t> signature) {
        // The slicing below relies on these sizes, since first, last and subspan do not check
        // their ranges; mu must also fill its place in the commitment exactly.
        if (signature.size() != m_parameters.signatureBytes() || mu.size() != muBytes) {
            return false;
        }
        auto work = std::make_unique<Work>();
        const auto challengeSeed = signature.first(m_parameters.challengeSeedBytes);
        // The signature is laid out as challenge seed, z, hints. Both parts are decoded before any
        // hashing or transform, so a malformed signature is refused early.
        if (!unpackHints(work->hints, signature.last(hintBytes)) || !unpackResponse(work->z, signature)) {
            return false;
        }
        sampleInBall(work->challenge, challengeSeed, m_shake);
        ntt(work->challenge);
        // This must come after the norm check in unpackResponse, which is about the plain
        // coefficients and has no meaning in the NTT domain.
        nttAll(work->z);

        std::vector<std::uint8_t> commitment(muBytes + mlDsaK * w1PolyBytes);
        std::copy(mu.begin(), mu.end(), commitment.begin());
        // Each pass computes row i of A*z - c*t1*2^13. The pointwise products carry a factor
        // 2^-32, which the 2^32 of invNttToMont cancels.
        for (int i = 0; i < mlDsaK; ++i) {
            MlDsaPoly& w = work->w;
            MlDsaPoly& ct1 = work->ct1;
            matrixRowTimes(w, matrix[i], work->z);
            ct1 = t1[i];
            // Restores the scale of t1 before the transform: a 10-bit coefficient is at most 1023,
            // and 1023 * 8192 = 8380416 is q - 1, so the result still lies below q.
            shiftLeftD(ct1);
            ntt(ct1);
            pointwiseMontgomery(ct1, work->challenge, ct1);
            subtract(w, ct1);
            // Shrinks the accumulated sum first, because the additions of the inverse transform
            // make coefficients grow.
            reduce(w);
            invNttToMont(w);
            // Moves negative coefficients up by q, since splitting into high and low parts expects
            // values in [0, q).
            conditionalAddQ(w);
            for (int c = 0; c < mlDsaN; ++c) {
                w.coeffs[c] = useHint(w.coeffs[c], work->hints[i].coeffs[c] != 0);
            }
            // The hash depends on this layout: mu first, then the rows in order. With 64 bytes of
            // mu and 128 per row, row 2 starts at byte 320.
            packW1(std::span(commitment).subspan(muBytes + i * w1PolyBytes, w1PolyBytes), w);
        }
        std::vector<std::uint8_t> recomputed(challengeSeed.size());
        m_shake.digest256(commitment, recomputed);
        // Every byte is compared, whatever the first difference.
        std::uint8_t difference = 0;
        for (std::size_t i = 0; i < recomputed.size(); ++i) {
            difference |= static_cast<std::uint8_t>(recomputed[i] ^ challengeSeed[i]);
        }
        // A differing bit stays set once ORed in: 0x5A against 0x5B leaves 0x01, and no later byte
        // can clear it.
        return difference == 0;
    }

private:
    struct ExpandedKey {
        MlDsaMatrix matrix;
        MlDsaPolyVecK t1;
    };
    // Scratch space of one verifyExpanded call; w and ct1 are overwritten for each row, while z,
    // hints and challenge stay fixed through the loop.
    struct Work {
        MlDsaPolyVecL z;
        MlDsaPolyVecK hints;
        MlDsaPoly challenge;
        MlDsaPoly w;
        MlDsaPoly ct1;
    };

    // z, with the norm bound checked on the centred values.
    bool unpackResponse(MlDsaPolyVecL& z, std::span<const std::uint8_t> signature) const {
        for (int j = 0; j < mlDsaL; ++j) {
            unpackZ(z[j], signature.subspan(m_parameters.challengeSeedBytes + j * zPolyBytes, zPolyBytes));
            // With gamma1 = 2^19 and beta = 120 the bound is 524168, so a coefficient of 524167
            // passes and 524168 rejects the signature.
            if (normAtLeast(z[j], mlDsaGamma1 - mlDsaBeta)) {
                return false;
            }
        }
        return true;
    }

    MlDsaParameters m_parameters;
    Shake m_shake;
};

} // namespace quorvantis::identity
