/*
 * Builds or loads a two-level certificate chain and uses OpenSSL to sign timestamp replies with
 * it. openOrCreate reads three PEM files from a folder, or generates the chain and writes them,
 * and hands the result over as Keys. stamp encodes a request for the digest, lets OpenSSL's
 * responder answer it, and copies the time, the serial and the DER bytes out of the response. The
 * helpers turn OpenSSL's return codes into std::runtime_error, and owning pointers release the
 * objects when one is thrown midway.
 */
#include "timestamp_authority.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ts.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>
#include <unistd.h>

namespace quorvantis::backend {

namespace {

// The policy of the local authority, under the arc reserved for examples.
constexpr char kPolicyOid[] = "2.999.1.1";
// Used for both certificates, the root and the signing one; 3650 days are ten years less the leap
// days.
constexpr long kRootValidityDays = 3650;

// The free function is part of the type, so the deleter holds no data. Free must return void:
// BIO_free returns int and would not fit, BIO_free_all does.
template <typename T, void (*Free)(T*)> struct Deleter {
    void operator()(T* p) const { Free(p); }
};
template <typename T, void (*Free)(T*)> using Owned = std::unique_ptr<T, Deleter<T, Free>>;

using Key = Owned<EVP_PKEY, EVP_PKEY_free>;
using Cert = Owned<X509, X509_free>;
using Bio = Owned<BIO, BIO_free_all>;

// Appends the oldest entry of this thread's OpenSSL error queue and removes it from there. Call it
// right after the failed call, before other OpenSSL work changes the queue.
[[noreturn]] void fail(const std::string& what) {
    char text[256] = {};
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    throw std::runtime_error(what + ": " + text);
}

void check(bool ok, const char* what) {
    if (!ok) {
        fail(what);
    }
}

Key makeKey() {
    Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "EC key generation failed");
    return key;
}

// 63 random bits keep the number positive and within eight DER bytes. It is written into the
// serial the certificate already owns, so nothing is handed back to free.
void setRandomSerial(X509* cert) {
    Owned<BIGNUM, BN_free> serial(BN_new());
    check(serial && BN_rand(serial.get(), 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 &&
              BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert)) != nullptr,
          "serial number");
}

// The context names issuer and subject because values such as "hash" and "keyid:always" are
// computed from those certificates. The subject's public key must therefore be set beforehand.
// X509_add_ext stores a copy, so the local extension is still freed here.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    Owned<X509_EXTENSION, X509_EXTENSION_free> extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    check(extension && X509_add_ext(cert, extension.get(), -1) == 1, "certificate extension");
}

// A null issuer makes a self-signed certificate, in which case issuerKey has to be the subject's
// own key. The steps depend on each other: names and key first, then the extensions derived from
// them, the signature last.
Cert makeCertificate(EVP_PKEY* subjectKey, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                     bool authority) {
    Cert cert(X509_new());
    // X.509 counts versions from zero, so 2 means version 3, which extensions require.
    check(cert && X509_set_version(cert.get(), 2) == 1, "certificate");
    setRandomSerial(cert.get());
    // Starts an hour in the past, so a verifier whose clock runs somewhat behind does not find the
    // certificate not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_time_adj_ex(X509_getm_notAfter(cert.get()), kRootValidityDays, 0, nullptr);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>("Quorvantis local backend"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
    // For a root this is the certificate itself, so its subject name must be complete before it is
    // copied as the issuer name.
    X509* signer = issuer != nullptr ? issuer : cert.get();
    check(X509_set_issuer_name(cert.get(), X509_get_subject_name(signer)) == 1 &&
              X509_set_pubkey(cert.get(), subjectKey) == 1,
          "certificate names");
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (authority) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        // Copies the key identifier of the issuer, which the root carries because the subject
        // identifier is added to every certificate made here.
        addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,nonRepudiation");
        // RFC 3161 demands this usage, marked critical, and OpenSSL refuses a timestamp signer
        // without it.
        addExtension(cert.get(), signer, NID_ext_key_usage, "critical,timeStamping");
    }
    // Covers all fields set above, so any later change would invalidate it. X509_sign returns the
    // signature's length, hence the test for more than zero.
    check(X509_sign(cert.get(), issuerKey, EVP_sha256()) > 0, "certificate signature");
    return cert;
}

void writePem(const std::filesystem::path& path, const std::function<int(FILE*)>& write, bool secret) {
    // A key file is created readable by its owner only, from the first byte.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, secret ? 0600 : 0644);
    // On success the FILE owns the descriptor and fclose closes it; if fdopen fails, it has to be
    // closed by hand.
    FILE* file = descriptor >= 0 ? ::fdopen(descriptor, "wb") : nullptr;
    if (file == nullptr) {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        throw std::runtime_error("cannot write " + path.string());
    }
    const bool written = write(file) == 1;
    // fclose comes first in the condition so the file is closed even after a failed write. Its
    // result counts too, because buffered data may reach a full disk only at this point.
    if (std::fclose(file) != 0 || !written) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// T is a raw OpenSSL pointer that the caller must own and free. The file is closed before the
// result is tested, so a decoding failure leaves no open handle.
template <typename T> T readPem(const std::filesystem::path& path, T (*read)(FILE*)) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        throw std::runtime_error("cannot read " + path.string());
    }
    T value = read(file);
    std::fclose(file);
    if (value == nullptr) {
        fail("cannot decode " + path.string());
    }
    return value;
}

// OpenSSL calls this for the serial of a token and takes over the returned integer. Null reports
// the failure to it; an exception must not pass through its C code.
ASN1_INTEGER* randomSerial(TS_RESP_CTX*, void*) {
    Owned<BIGNUM, BN_free> serial(BN_new());
    if (!serial || BN_rand(serial.get(), 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1) {
        return nullptr;
    }
    return BN_to_ASN1_INTEGER(serial.get(), nullptr);
}

std::string isoTime(const ASN1_GENERALIZEDTIME* time) {
    struct tm parts = {};
    if (ASN1_TIME_to_tm(time, &parts) != 1) {
        fail("timestamp time");
    }
    char text[80];
    // tm counts years from 1900 and months from zero: 126 and 2 print as 2026-03.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

// Asks for SHA-256 and for the signer's certificate to be included in the reply, so a verifier
// needs just the root besides. The setters copy the algorithm, digest and imprint, which is why
// the local objects are still freed here.
std::vector<std::uint8_t> requestFor(const std::array<std::uint8_t, 32>& digest) {
    Owned<TS_REQ, TS_REQ_free> request(TS_REQ_new());
    Owned<TS_MSG_IMPRINT, TS_MSG_IMPRINT_free> imprint(TS_MSG_IMPRINT_new());
    Owned<X509_ALGOR, X509_ALGOR_free> algorithm(X509_ALGOR_new());
    check(request && imprint && algorithm &&
              X509_ALGOR_set0(algorithm.get(), OBJ_nid2obj(NID_sha256), V_ASN1_NULL, nullptr) == 1 &&
              TS_MSG_IMPRINT_set_algo(imprint.get(), algorithm.get()) == 1 &&
              TS_MSG_IMPRINT_set_msg(imprint.get(), const_cast<unsigned char*>(digest.data()),
                                     static_cast<int>(digest.size())) == 1 &&
              TS_REQ_set_version(request.get(), 1) == 1 &&
              TS_REQ_set_msg_imprint(request.get(), imprint.get()) == 1 &&
              TS_REQ_set_cert_req(request.get(), 1) == 1,
          "timestamp request");
    // A null pointer makes i2d allocate the buffer, which must then be released with OPENSSL_free.
    unsigned char* der = nullptr;
    const int length = i2d_TS_REQ(request.get(), &der);
    check(length > 0, "timestamp request encoding");
    std::vector<std::uint8_t> bytes(der, der + length);
    OPENSSL_free(der);
    return bytes;
}

} // namespace

// Defined here so the header needs no OpenSSL types. There is no root key among the members:
// signing timestamps takes only the TSA key.
struct TimestampAuthority::Keys {
    Cert root;
    Cert tsa;
    Key tsaKey;
};

TimestampAuthority::TimestampAuthority(std::unique_ptr<Keys> keys, std::string rootPath)
    : m_keys(std::move(keys))
    , m_rootPath(std::move(rootPath)) {}

// Defaulted here, where Keys is complete, as destroying the unique_ptr requires.
TimestampAuthority::~TimestampAuthority() = default;

std::unique_ptr<TimestampAuthority> TimestampAuthority::openOrCreate(const std::string& folder) {
    const std::filesystem::path dir(folder);
    std::filesystem::create_directories(dir);
    const auto rootPath = dir / "tsa_root.pem";
    const auto tsaPath = dir / "tsa_certificate.pem";
    const auto keyPath = dir / "tsa_key.pem";
    auto keys = std::make_unique<Keys>();
    // All three files must be present. If one is missing the whole set is made anew, and stamps
    // from then on no longer verify against the former root.
    if (std::filesystem::exists(rootPath) && std::filesystem::exists(tsaPath) &&
        std::filesystem::exists(keyPath)) {
        keys->root.reset(
            readPem<X509*>(rootPath, [](FILE* f) { return PEM_read_X509(f, nullptr, nullptr, nullptr); }));
        keys->tsa.reset(
            readPem<X509*>(tsaPath, [](FILE* f) { return PEM_read_X509(f, nullptr, nullptr, nullptr); }));
        keys->tsaKey.reset(readPem<EVP_PKEY*>(
            keyPath, [](FILE* f) { return PEM_read_PrivateKey(f, nullptr, nullptr, nullptr); }));
    } else {
        // Lives only in this block and is not written to the folder, so no further certificate can
        // be issued under this root afterwards.
        const Key rootKey = makeKey();
        keys->root = makeCertificate(rootKey.get(), "Quorvantis Test Root CA", nullptr, rootKey.get(), true);
        keys->tsaKey = makeKey();
        keys->tsa = makeCertificate(keys->tsaKey.get(), "Quorvantis Test TSA", keys->root.get(),
                                    rootKey.get(), false);
        // The key first, so a half-written folder is never taken for a complete one.
        writePem(
            keyPath,
            [&](FILE* f) {
                // The null cipher writes the key without a passphrase, so a later start can load
                // it unattended.
                return PEM_write_PrivateKey(f, keys->tsaKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
            },
            true);
        writePem(
            tsaPath, [&](FILE* f) { return PEM_write_X509(f, keys->tsa.get()); }, false);
        writePem(
            rootPath, [&](FILE* f) { return PEM_write_X509(f, keys->root.get()); }, false);
    }
    // make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<TimestampAuthority>(new TimestampAuthority(std::move(keys), rootPath.string()));
}

// Sets up a fresh responder context for each call, so nothing but the loaded keys is shared
// between stamps. Throws when a step fails or the request is not granted.
TimestampAuthority::Stamp TimestampAuthority::stamp(const std::array<std::uint8_t, 32>& sha256Digest) const {
    Owned<TS_RESP_CTX, TS_RESP_CTX_free> context(TS_RESP_CTX_new());
    Owned<ASN1_OBJECT, ASN1_OBJECT_free> policy(OBJ_txt2obj(kPolicyOid, 1));
    // SHA-256 is the one digest accepted, matching requestFor. The accuracy of 1, 0, 0 states one
    // second, with no milliseconds or microseconds.
    check(context && policy && TS_RESP_CTX_set_signer_cert(context.get(), m_keys->tsa.get()) == 1 &&
              TS_RESP_CTX_set_signer_key(context.get(), m_keys->tsaKey.get()) == 1 &&
              TS_RESP_CTX_set_signer_digest(context.get(), EVP_sha256()) == 1 &&
              TS_RESP_CTX_set_def_policy(context.get(), policy.get()) == 1 &&
              TS_RESP_CTX_add_md(context.get(), EVP_sha256()) == 1 &&
              TS_RESP_CTX_set_accuracy(context.get(), 1, 0, 0) == 1,
          "timestamp authority");
    TS_RESP_CTX_set_serial_cb(context.get(), randomSerial, nullptr);
    const std::vector<std::uint8_t> request = requestFor(sha256Digest);
    // The BIO reads the vector's memory without copying it, so request must outlive input.
    Bio input(BIO_new_mem_buf(request.data(), static_cast<int>(request.size())));
    Owned<TS_RESP, TS_RESP_free> response(TS_RESP_create_response(context.get(), input.get()));
    check(response != nullptr, "timestamp response");
    // A refused request also yields a response object, so the null check is not enough; without a
    // granted status there is no token to read below.
    if (ASN1_INTEGER_get(TS_STATUS_INFO_get0_status(TS_RESP_get_status_info(response.get()))) !=
        TS_STATUS_GRANTED) {
        throw std::runtime_error("the timestamp authority refused the request");
    }
    Stamp stamp;
    // Belongs to the response and must not be freed separately.
    TS_TST_INFO* info = TS_RESP_get_tst_info(response.get());
    stamp.timestampedAt = isoTime(TS_TST_INFO_get_time(info));
    Owned<BIGNUM, BN_free> serial(ASN1_INTEGER_to_BN(TS_TST_INFO_get_serial(info), nullptr));
    // Uppercase hex in whole bytes: a serial of 10 gives "0A".
    char* hex = BN_bn2hex(serial.get());
    stamp.serialHex = hex;
    OPENSSL_free(hex);
    unsigned char* der = nullptr;
    const int length = i2d_TS_RESP(response.get(), &der);
    check(length > 0, "timestamp response encoding");
    stamp.replyDer.assign(der, der + length);
    OPENSSL_free(der);
    return stamp;
}

std::string TimestampAuthority::rootCertificatePem() const {
    Bio out(BIO_new(BIO_s_mem()));
    check(out && PEM_write_bio_X509(out.get(), m_keys->root.get()) == 1, "root certificate");
    char* data = nullptr;
    // data points into the BIO and has no terminating zero, so the string is built from the
    // length, while out is still alive.
    const long length = BIO_get_mem_data(out.get(), &data);
    return std::string(data, static_cast<std::size_t>(length));
}

} // namespace quorvantis::backend
