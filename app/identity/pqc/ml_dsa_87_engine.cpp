/*
 * Generates keys, signs and verifies for ML-DSA-87. Key generation stretches one 32-byte seed into
 * the matrix and the secrets, computes t from them and encodes both keys. The signing forms all
 * end in signMu, which decodes the secret key and then repeats mask, commitment, challenge and two
 * acceptance tests until a signature passes. Working values live in one heap-allocated state per
 * call; the helpers share and overwrite it, so their order matters, and it is wiped however the
 * call ends. Verification is handed to MlDsaVerifier, and exceptions from it become false.
 */
#include "ml_dsa_87_engine.h"

#include "hex_codec.h"
#include "ml_dsa_packing.h"
#include "ml_dsa_sampling.h"
#include "ml_dsa_verifier.h"
#include "secure_random.h"
#include "secure_wipe.h"
#include "shake_reader.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace quorvantis::identity {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t trBytes = 64;
constexpr std::size_t challengeBytes = mlDsa87Parameters.challengeSeedBytes;
// The formatted message stores the context length in one byte, which sets this limit.
constexpr std::size_t maxContextBytes = 255;

// Layout of the expanded key-generation seed: rho || rho' || K.
constexpr std::size_t rhoPrimeOffset = seedBytes;
constexpr std::size_t rhoPrimeBytes = 64;
// 32 + 64 = 96, so K fills the last 32 of the 128 expanded bytes.
constexpr std::size_t expandedKeyOffset = rhoPrimeOffset + rhoPrimeBytes;

// Offsets inside the secret key.
constexpr std::size_t skKeyOffset = seedBytes;
constexpr std::size_t skTrOffset = 2 * seedBytes;
constexpr std::size_t skS1Offset = skTrOffset + trBytes;
constexpr std::size_t skS2Offset = skS1Offset + mlDsaL * etaPolyBytes;
// The offsets come to 128 for s1, 128 + 7 * 96 = 800 for s2 and 800 + 8 * 96 = 1568 for t0;
// another 8 * 416 bytes end the key at 4896.
constexpr std::size_t skT0Offset = skS2Offset + mlDsaK * etaPolyBytes;

// Stateless hash policy: expandMatrix, sampleInBall and MlDsaVerifier take their hash through this
// type instead of naming ShakeReader themselves.
struct OwnShake {
    static ShakeReader shake128(std::span<const std::uint8_t> input) { return ShakeReader::shake128(input); }
    static ShakeReader shake256(std::span<const std::uint8_t> input) { return ShakeReader::shake256(input); }
    static void digest256(std::span<const std::uint8_t> input, std::span<std::uint8_t> out) {
        shake256Into(input, out);
    }
};

// Everything that must not outlive one call: wiped on every exit path, errors included.
template <typename T> struct WipedOnExit : T {
    // Runs before T's own destructor and overwrites all of its bytes, so T must keep its data
    // inline. A vector member would have its pointer erased before it could free its memory.
    ~WipedOnExit() { OPENSSL_cleanse(static_cast<T*>(this), sizeof(T)); }
};

// s1 is kept beside its NTT copy because the secret key encodes the normal form.
struct KeyGenState {
    std::array<std::uint8_t, expandedKeyOffset + seedBytes> expanded;
    MlDsaMatrix matrix;
    MlDsaPolyVecL s1;
    MlDsaPolyVecL s1Hat;
    MlDsaPolyVecK s2;
    MlDsaPolyVecK t0;
    MlDsaPolyVecK t1;
};

// Secrets are held in NTT form, ready for the many products of the retry loop. The matrix and the
// three secret vectors stay fixed across attempts, while the members from y on are rebuilt by each
// one, apart from mu at the front of commitment.
struct SignState {
    std::array<std::uint8_t, seedBytes + MlDsa87Engine::rndBytes + muBytes> keyRndMu;
    std::array<std::uint8_t, 64 + 2> maskSeed; // rho'' || kappa
    MlDsaMatrix matrix;
    MlDsaPolyVecL s1Hat;
    MlDsaPolyVecK s2Hat;
    MlDsaPolyVecK t0Hat;
    MlDsaPolyVecL y;
    // Carries the NTT of y during commit and the response y + c s1 afterwards, which is why y is
    // kept separately.
    MlDsaPolyVecL z;
    // The low part of w only until hintsAccepted starts, which updates it in place.
    MlDsaPolyVecK w0;
    MlDsaPolyVecK w1;
    MlDsaPolyVecK hints;
    MlDsaPoly challenge;
    // Scratch: holds w in commit, then each challenge product in turn.
    MlDsaPoly product;
    std::array<std::uint8_t, muBytes + mlDsaK * w1PolyBytes> commitment;
    std::array<std::uint8_t, challengeBytes> challengeSeed;
};

// Draws coefficients in [-2, 2] from SHAKE256(seed || index), with the index as two bytes, low
// byte first. Exactly the first 64 seed bytes are read. The index must differ for each polynomial
// of a key, or two of them would be equal.
void sampleBoundedPoly(MlDsaPoly& poly, std::span<const std::uint8_t> seed, int index) {
    std::array<std::uint8_t, 66> input{};
    std::copy(seed.begin(), seed.begin() + 64, input.begin());
    input[64] = static_cast<std::uint8_t>(index);
    input[65] = static_cast<std::uint8_t>(index >> 8);
    ShakeReader reader = ShakeReader::shake256(input);
    secureWipe(input);
    int filled = 0;
    while (filled < mlDsaN) {
        const std::uint8_t byte = reader.nextByte();
        for (const int half : {byte & 15, byte >> 4}) {
            // A half of 15 is dropped because the 15 values left split evenly over 5 results. Byte
            // 0xF7 gives 2 - 7 % 5 = 0 from its low half and nothing from its high half. The
            // second test stops a surplus half from running past the last coefficient.
            if (half < 15 && filled < mlDsaN) {
                poly.coeffs[filled++] = mlDsaEta - half % 5;
            }
        }
    }
}

// Overwrites only the two nonce bytes, so the 64-byte rho'' in front serves every call. The 640
// stream bytes supply 256 values of 20 bits, giving coefficients from -524287 to 524288.
void sampleMask(MlDsaPoly& poly, std::array<std::uint8_t, 66>& maskSeed, int nonce) {
    maskSeed[64] = static_cast<std::uint8_t>(nonce);
    maskSeed[65] = static_cast<std::uint8_t>(nonce >> 8);
    std::array<std::uint8_t, zPolyBytes> stream{};
    shake256Into(maskSeed, stream);
    unpackZ(poly, stream);
    secureWipe(stream);
}

// Computes t = A s1 + s2 row by row and splits it into t1, which goes into the public key, and t0,
// which stays in the secret key.
void computeT(KeyGenState& state) {
    state.s1Hat = state.s1;
    nttAll(state.s1Hat);
    for (int i = 0; i < mlDsaK; ++i) {
        MlDsaPoly t;
        matrixRowTimes(t, state.matrix[i], state.s1Hat);
        // The sum of seven products must shrink first, since the additions of the inverse NTT can
        // grow a value 256 times.
        reduce(t);
        invNttToMont(t);
        add(t, state.s2[i]);
        // power2Round is given the representative in [0, q), so negative sums are lifted here.
        conditionalAddQ(t);
        for (int c = 0; c < mlDsaN; ++c) {
            state.t1[i].coeffs[c] = power2Round(state.t0[i].coeffs[c], t.coeffs[c]);
        }
        secureWipe(t.coeffs);
    }
}

// Writes the public key first, because the secret key contains its hash. The secret key order is
// rho, K, tr, s1, s2, t0.
MlDsaKeyPair encodeKeys(const KeyGenState& state) {
    MlDsaKeyPair pair{Bytes(publicKeyBytes), Bytes(MlDsa87Engine::secretKeyBytes)};
    std::copy_n(state.expanded.begin(), seedBytes, pair.publicKey.begin());
    for (int i = 0; i < mlDsaK; ++i) {
        packT1(std::span(pair.publicKey).subspan(seedBytes + i * t1PolyBytes, t1PolyBytes), state.t1[i]);
    }
    const std::span sk(pair.secretKey);
    std::copy_n(state.expanded.begin(), seedBytes, sk.begin());
    std::copy_n(state.expanded.begin() + expandedKeyOffset, seedBytes, sk.begin() + skKeyOffset);
    // Hashes the finished public key into tr, so rho and every t1 polynomial must already be in
    // place.
    shake256Into(pair.publicKey, sk.subspan(skTrOffset, trBytes));
    for (int j = 0; j < mlDsaL; ++j) {
        packEta(sk.subspan(skS1Offset + j * etaPolyBytes, etaPolyBytes), state.s1[j]);
    }
    for (int i = 0; i < mlDsaK; ++i) {
        packEta(sk.subspan(skS2Offset + i * etaPolyBytes, etaPolyBytes), state.s2[i]);
        packT0(sk.subspan(skT0Offset + i * t0PolyBytes, t0PolyBytes), state.t0[i]);
    }
    return pair;
}

// Only the one encoding of a key is signed with: an extra byte is not ignored.
void checkSecretKeyLength(std::span<const std::uint8_t> secretKey) {
    if (secretKey.size() < MlDsa87Engine::secretKeyBytes) {
        throw std::out_of_range("Secret key too short: " + std::to_string(secretKey.size()));
    }
    if (secretKey.size() > MlDsa87Engine::secretKeyBytes) {
        throw std::out_of_range("Secret key too long: " + std::to_string(secretKey.size()));
    }
}

// Turns a failed range check into an exception that names the vector and polynomial but no
// coefficient value.
void unpackSecret(MlDsaPoly& poly, std::span<const std::uint8_t> packed, const char* name, int index) {
    if (!unpackEta(poly, packed)) {
        throw std::out_of_range(std::string("Secret key ") + name + " coefficient out of range: polynomial " +
                                std::to_string(index));
    }
}

// Every 13-bit t0 value is in range, so only s1 and s2 can be malformed.
void decodeSecrets(SignState& state, std::span<const std::uint8_t> secretKey) {
    // The Hat members hold normal-form coefficients until the nttAll calls below, and a malformed
    // key throws before any transform runs.
    for (int j = 0; j < mlDsaL; ++j) {
        unpackSecret(state.s1Hat[j], secretKey.subspan(skS1Offset + j * etaPolyBytes, etaPolyBytes), "s1", j);
    }
    for (int i = 0; i < mlDsaK; ++i) {
        unpackSecret(state.s2Hat[i], secretKey.subspan(skS2Offset + i * etaPolyBytes, etaPolyBytes), "s2", i);
        unpackT0(state.t0Hat[i], secretKey.subspan(skT0Offset + i * t0PolyBytes, t0PolyBytes));
    }
    nttAll(state.s1Hat);
    nttAll(state.s2Hat);
    nttAll(state.t0Hat);
}

// w = A y split into its high part w1 (also packed after mu in the commitment) and low part w0.
void commit(SignState& state) {
    // Borrows z for the transform so that y survives in normal form for responseAccepted.
    state.z = state.y;
    nttAll(state.z);
    for (int i = 0; i < mlDsaK; ++i) {
        MlDsaPoly& w = state.product;
        matrixRowTimes(w, state.matrix[i], state.z);
        // Keeps the 256-fold growth of the inverse NTT within 32 bits; the sum of seven products
        // would not fit.
        reduce(w);
        invNttToMont(w);
        // decompose needs values in [0, q).
        conditionalAddQ(w);
        for (int c = 0; c < mlDsaN; ++c) {
            state.w1[i].coeffs[c] = decompose(state.w0[i].coeffs[c], w.coeffs[c]);
        }
        // Starts after the first muBytes, so mu stays in place for every retry.
        packW1(std::span(state.commitment).subspan(muBytes + i * w1PolyBytes, w1PolyBytes), state.w1[i]);
    }
}

// c times a secret given in the NTT domain, back in normal form.
void challengeTimes(SignState& state, const MlDsaPoly& secretHat) {
    // No reduce is needed before the inverse NTT here: one product is below q in absolute value,
    // and 256 * 8380417 = 2145386752 still fits in a signed 32-bit value.
    pointwiseMontgomery(state.product, state.challenge, secretHat);
    invNttToMont(state.product);
}

// Computes z = y + c s1 and rejects it when a coefficient reaches 524288 - 120 = 524168 in
// absolute value. Larger values would make the distribution of z depend on s1. A false result
// leaves z partly filled, and the next commit overwrites it.
bool responseAccepted(SignState& state) {
    for (int j = 0; j < mlDsaL; ++j) {
        challengeTimes(state, state.s1Hat[j]);
        state.z[j] = state.product;
        add(state.z[j], state.y[j]);
        reduce(state.z[j]);
        if (normAtLeast(state.z[j], mlDsaGamma1 - mlDsaBeta)) {
            return false;
        }
    }
    return true;
}

// Finishes an attempt whose z has passed. It tests w0 - c s2 for all rows, then adds c t0 and
// records where that changes the high part, so that a verifier without t0 can still recover w1.
bool hintsAccepted(SignState& state) {
    for (int i = 0; i < mlDsaK; ++i) {
        challengeTimes(state, state.s2Hat[i]);
        subtract(state.w0[i], state.product);
        reduce(state.w0[i]);
        // Below 261888 - 120 = 261768, subtracting c s2 cannot have changed the high part w1.
        if (normAtLeast(state.w0[i], mlDsaGamma2 - mlDsaBeta)) {
            return false;
        }
    }
    int ones = 0;
    for (int i = 0; i < mlDsaK; ++i) {
        challengeTimes(state, state.t0Hat[i]);
        reduce(state.product);
        if (normAtLeast(state.product, mlDsaGamma2)) {
            return false;
        }
        // w0 now holds w0 - c s2 + c t0, the low part that makeHint compares with the unchanged
        // w1.
        add(state.w0[i], state.product);
        for (int c = 0; c < mlDsaN; ++c) {
            const bool hint = makeHint(state.w0[i].coeffs[c], state.w1[i].coeffs[c]);
            state.hints[i].coeffs[c] = hint ? 1 : 0;
            ones += hint ? 1 : 0;
        }
    }
    // The signature has room for 75 hint positions, so packHints relies on this limit.
    return ones <= mlDsaOmega;
}

// Lays out challenge seed, z and hints as 64 + 7 * 640 + 83 = 4627 bytes. Call it only after both
// acceptance tests, which keep z within 20 bits and the hints within their section.
Bytes encodeSignature(const SignState& state) {
    Bytes signature(MlDsa87Engine::signatureBytes);
    const std::span out(signature);
    std::copy(state.challengeSeed.begin(), state.challengeSeed.end(), out.begin());
    for (int j = 0; j < mlDsaL; ++j) {
        packZ(out.subspan(challengeBytes + j * zPolyBytes, zPolyBytes), state.z[j]);
    }
    packHints(out.last(hintBytes), state.hints);
    return signature;
}

// Builds the formatted message 0 || context length || context || message, which computeMu then
// hashes. Callers must limit the context to 255 bytes first, since a length of 256 would be stored
// as 0. The leading 0 marks a message signed directly rather than through a prehash.
Bytes messageRepresentative(std::span<const std::uint8_t> message, std::span<const std::uint8_t> context) {
    Bytes mPrime;
    mPrime.reserve(2 + context.size() + message.size());
    mPrime.push_back(0);
    mPrime.push_back(static_cast<std::uint8_t>(context.size()));
    mPrime.insert(mPrime.end(), context.begin(), context.end());
    mPrime.insert(mPrime.end(), message.begin(), message.end());
    return mPrime;
}

// Binds the message to one public key by hashing tr, the hash of that key, in front of it.
std::array<std::uint8_t, muBytes> computeMu(std::span<const std::uint8_t> tr,
                                            std::span<const std::uint8_t> mPrime) {
    Bytes input(tr.begin(), tr.end());
    input.insert(input.end(), mPrime.begin(), mPrime.end());
    std::array<std::uint8_t, muBytes> mu{};
    shake256Into(input, mu);
    return mu;
}

} // namespace

MlDsaKeyPair MlDsa87Engine::mlDsa87KeyGen(std::span<const std::uint8_t> seed) const {
    if (seed.size() != seedBytes) {
        throw std::invalid_argument("Seed must be 32 bytes");
    }
    auto state = std::make_unique<WipedOnExit<KeyGenState>>();
    std::array<std::uint8_t, seedBytes + 2> domainSeed{};
    std::copy(seed.begin(), seed.end(), domainSeed.begin());
    // The dimensions 8 and 7 enter the hash, so the same seed under other dimensions expands
    // differently.
    domainSeed[seedBytes] = mlDsaK;
    domainSeed[seedBytes + 1] = mlDsaL;
    shake256Into(domainSeed, state->expanded);
    secureWipe(domainSeed);
    const std::span expanded(state->expanded);
    OwnShake shake;
    expandMatrix(state->matrix, expanded.first(seedBytes), shake);
    // One running index covers both vectors: s1 takes 0 to 6 and s2 takes 7 to 14, so no two
    // polynomials share a stream.
    for (int r = 0; r < mlDsaL + mlDsaK; ++r) {
        MlDsaPoly& target = r < mlDsaL ? state->s1[r] : state->s2[r - mlDsaL];
        sampleBoundedPoly(target, expanded.subspan(rhoPrimeOffset, rhoPrimeBytes), r);
    }
    computeT(*state);
    return encodeKeys(*state);
}

Bytes MlDsa87Engine::mlDsa87Sign(std::span<const std::uint8_t> secretKey,
                                 std::span<const std::uint8_t> message) const {
    // The wrapper wipes the randomness even when signing throws.
    WipedOnExit<std::array<std::uint8_t, rndBytes>> rnd{};
    fillSecureRandom(rnd);
    return signWithRandomness(secretKey, message, {}, rnd);
}

Bytes MlDsa87Engine::signWithRandomness(std::span<const std::uint8_t> secretKey,
                                        std::span<const std::uint8_t> message,
                                        std::span<const std::uint8_t> context,
                                        std::span<const std::uint8_t> rnd) const {
    if (context.size() > maxContextBytes) {
        throw std::invalid_argument("Context string must be at most 255 bytes");
    }
    // Must come before the subspan call, which does not check its range. signMu checks again
    // because it can also be called directly.
    checkSecretKeyLength(secretKey);
    const Bytes mPrime = messageRepresentative(message, context);
    return signMu(secretKey, computeMu(secretKey.subspan(skTrOffset, trBytes), mPrime), rnd);
}

// Signs with retries and leaves the loop only with a signature that passed both tests. The inputs
// are checked before any state is allocated.
Bytes MlDsa87Engine::signMu(std::span<const std::uint8_t> secretKey, std::span<const std::uint8_t> mu,
                            std::span<const std::uint8_t> rnd) const {
    if (rnd.size() != rndBytes) {
        throw std::invalid_argument("rnd must be 32 bytes");
    }
    checkSecretKeyLength(secretKey);
    if (mu.size() != muBytes) {
        throw std::invalid_argument("mu must be 64 bytes");
    }
    auto state = std::make_unique<WipedOnExit<SignState>>();
    decodeSecrets(*state, secretKey);
    auto keyRndMu = std::span(state->keyRndMu);
    std::copy_n(secretKey.begin() + skKeyOffset, seedBytes, keyRndMu.begin());
    std::copy(rnd.begin(), rnd.end(), keyRndMu.begin() + seedBytes);
    std::copy(mu.begin(), mu.end(), keyRndMu.begin() + seedBytes + rndBytes);
    // Hashes K || rnd || mu into the mask seed rho''. K keeps the masks secret, and mu makes them
    // differ between messages even when rnd is repeated.
    shake256Into(keyRndMu, std::span(state->maskSeed).first(64));
    std::copy(mu.begin(), mu.end(), state->commitment.begin());
    OwnShake shake;
    expandMatrix(state->matrix, secretKey.first(seedBytes), shake);
    // Each attempt uses seven new nonces, 0 to 6 and then 7 to 13, so a rejected mask is not drawn
    // again for the next attempt.
    for (int kappa = 0;; kappa += mlDsaL) {
        for (int r = 0; r < mlDsaL; ++r) {
            sampleMask(state->y[r], state->maskSeed, kappa + r);
        }
        commit(*state);
        shake256Into(state->commitment, state->challengeSeed);
        sampleInBall(state->challenge, state->challengeSeed, shake);
        // challengeTimes multiplies pointwise, so the challenge must be in the NTT domain before
        // either test.
        ntt(state->challenge);
        // The order is required: hintsAccepted changes w0 and runs only once z is acceptable.
        // After a rejection the next commit rebuilds w0, w1 and z.
        if (responseAccepted(*state) && hintsAccepted(*state)) {
            return encodeSignature(*state);
        }
    }
}

bool MlDsa87Engine::mlDsa87Verify(std::span<const std::uint8_t> publicKey,
                                  std::span<const std::uint8_t> message,
                                  std::span<const std::uint8_t> signature) const noexcept {
    return verifyWithContext(publicKey, message, signature, {});
}

bool MlDsa87Engine::verifyWithContext(std::span<const std::uint8_t> publicKey,
                                      std::span<const std::uint8_t> message,
                                      std::span<const std::uint8_t> signature,
                                      std::span<const std::uint8_t> context) const noexcept {
    // Signing throws for such a context, while verification just answers false.
    if (context.size() > maxContextBytes) {
        return false;
    }
    try {
        // Building the message allocates, so it sits inside the try block: an exception leaving a
        // noexcept function would end the program.
        return MlDsaVerifier<OwnShake>(mlDsa87Parameters)
            .verify(publicKey, messageRepresentative(message, context), signature);
    } catch (const std::exception&) {
        // A verification answers false, whatever went wrong on the way.
        return false;
    }
}

// Takes a ready mu, so neither context nor message formatting is involved.
bool MlDsa87Engine::verifyMu(std::span<const std::uint8_t> publicKey, std::span<const std::uint8_t> mu,
                             std::span<const std::uint8_t> signature) const noexcept {
    try {
        return MlDsaVerifier<OwnShake>(mlDsa87Parameters).verifyMu(publicKey, mu, signature);
    } catch (const std::exception&) {
        return false;
    }
}

bool MlDsa87Engine::mlDsa87VerifyHex(std::span<const std::uint8_t> message, std::string_view publicKeyHex,
                                     std::string_view signatureHex) const noexcept {
    // Tests the lengths before decoding, so only texts of 2 * 2592 = 5184 and 2 * 4627 = 9254
    // digits are decoded.
    if (publicKeyHex.size() != 2 * publicKeyBytes || signatureHex.size() != 2 * signatureBytes) {
        return false;
    }
    const auto publicKey = tryDecodeHex(publicKeyHex);
    const auto signature = tryDecodeHex(signatureHex);
    if (!publicKey || !signature) {
        return false;
    }
    return mlDsa87Verify(*publicKey, message, *signature);
}

} // namespace quorvantis::identity
