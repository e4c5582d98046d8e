#pragma once

#include "anchoring/standard_base64.h"
#include "backend_client.h"
#include "hex_codec.h"
#include "ml_dsa_87_engine.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <openssl/sha.h>
#include <openssl/ts.h>
#include <string>

namespace quorvantis::testing {

inline std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    return identity::bytesToHex(std::vector<std::uint8_t>(digest, digest + sizeof digest));
}

// The digest a proof's token must stamp, written out here rather than taken from the backend's code.
inline std::string proofImprintHex(const std::string& fileHash, const std::string& pqcAlgorithm,
                                   const std::string& publicKey, const std::string& signature) {
    return sha256Hex(R"({"fileHash":")" + fileHash + R"(","pqcAlgorithm":")" + pqcAlgorithm +
                     R"(","publicKey":")" + publicKey + R"(","signature":")" + signature + R"(","v":1})");
}

// The message imprint of a DER TimeStampResp in hex; empty when it does not decode.
inline std::string tokenImprintHex(const std::string& replyDer) {
    const auto* cursor = reinterpret_cast<const unsigned char*>(replyDer.data());
    TS_RESP* reply = d2i_TS_RESP(nullptr, &cursor, static_cast<long>(replyDer.size()));
    if (reply == nullptr) {
        return {};
    }
    const ASN1_OCTET_STRING* imprint =
        TS_MSG_IMPRINT_get_msg(TS_TST_INFO_get_msg_imprint(TS_RESP_get_tst_info(reply)));
    const std::string hex =
        identity::bytesToHex(std::vector<std::uint8_t>(imprint->data, imprint->data + imprint->length));
    TS_RESP_free(reply);
    return hex;
}

// An archive with its fingerprint and an ML-DSA-87 signature over the fingerprint's 32 bytes.
struct SignedProof {
    std::string archive;
    std::string fileHash;
    std::string signature;
    std::string publicKey;

    nlohmann::ordered_json body() const {
        return {{"fileBytesB64", backend::StandardBase64::encode(archive)},
                {"fileHash", fileHash},
                {"signature", signature},
                {"publicKey", publicKey},
                {"pqcAlgorithm", "ML-DSA-87"},
                {"fileName", "contrat.pdf"},
                {"title", "Contrat de bail"},
                {"description", "Signé le 3 mars"}};
    }
};

// The stand-in (in memory unless given a data folder), two signed-up users and an ML-DSA-87 key pair to
// sign proofs with.
class AnchoringFixture : public ::testing::Test {
protected:
    explicit AnchoringFixture(std::filesystem::path dataDir = {})
        : backend(true, std::move(dataDir)) {}

    BackendClient backend;
    nlohmann::json anna = backend.signUp("anna@example.org");
    nlohmann::json ben = backend.signUp("ben@example.org");
    identity::MlDsa87Engine engine;
    identity::MlDsaKeyPair keys = engine.mlDsa87KeyGen(std::vector<std::uint8_t>(32, 7));

    SignedProof proof(const std::string& archive) const {
        const std::string fileHash = sha256Hex(archive);
        const auto digest = identity::tryDecodeHex(fileHash);
        return {archive, fileHash, identity::bytesToHex(engine.mlDsa87Sign(keys.secretKey, *digest)),
                identity::bytesToHex(keys.publicKey)};
    }

    BackendClient::Reply post(const std::string& path, const nlohmann::ordered_json& body,
                              const nlohmann::json& user) {
        return reply(backend.client->Post(path.c_str(), BackendClient::bearer(user["idToken"]), body.dump(),
                                          "application/json"));
    }
    BackendClient::Reply get(const std::string& path, const nlohmann::json& user) {
        return reply(backend.client->Get(path.c_str(), BackendClient::bearer(user["idToken"])));
    }
    // The JSON body with its member order kept, for the replies whose order is part of the contract.
    static nlohmann::ordered_json ordered(const BackendClient::Reply& reply) {
        return nlohmann::ordered_json::parse(reply.raw, nullptr, false);
    }
    static std::vector<std::string> keysOf(const nlohmann::ordered_json& object) {
        std::vector<std::string> keys;
        for (const auto& item : object.items()) {
            keys.push_back(item.key());
        }
        return keys;
    }

private:
    static BackendClient::Reply reply(const httplib::Result& result) {
        if (!result) {
            return {};
        }
        return {result->status, nlohmann::json::parse(result->body, nullptr, false), result->body};
    }
};

} // namespace quorvantis::testing
