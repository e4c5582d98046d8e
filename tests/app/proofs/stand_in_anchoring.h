/*
 * Makes one anchored proof for other tests: it encrypts a zip, signs the archive's hash with a key
 * pair derived from a fixed phrase, posts both to the backend and copies the reply into the
 * client's record. The archive comes first because its hash feeds the record, the signature, the
 * address of a new user and the request. Fields set before the post are the client's own; those
 * set after it come from the reply, apart from the anchoring type, which follows from the path.
 */
#pragma once

#include "../../support/await_task.h"
#include "backend_client.h"
#include "identity/services/archive_service.h"
#include "notarisation/models/notarisation_record.h"
#include "pqc_service.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

namespace quorvantis::testing {

// A proof anchored for real at the stand-in: its encrypted archive and the record the client keeps, with
// the authority's token and certificate.
struct StandInProof {
    // The same bytes are posted to the backend, and record.fileHash is their hash, so changing one
    // without the other breaks the pair.
    QByteArray archive;
    notarisation::NotarisationRecord record;
};

// idToken: the anchoring user's; a new user is signed up when it is empty.
inline StandInProof anchorAtStandIn(BackendClient& backend, const QByteArray& plainZip,
                                    const QString& password, const char* path = "/anchor",
                                    std::string idToken = {}) {
    static const QString phrase =
        QStringLiteral("legal winner thank year wave sausage worth useful legal winner "
                       "thank yellow");
    const identity::PqcService pqc;
    const auto archive = awaitTask(identity::ArchiveService::encryptArchiveV2(password, plainZip));
    const auto keyPair = awaitTask(pqc.derivePqcKeyPair(phrase));
    StandInProof proof;
    proof.archive = archive.bytes;
    notarisation::NotarisationRecord& record = proof.record;
    // The archive's hash serves as both the record's id and its file hash.
    record.id = record.fileHash = archive.sha256Hex;
    record.title = QStringLiteral("Contrat n°12 / été 2024");
    record.fileName = QStringLiteral("contrat.pdf");
    record.fileSize = archive.bytes.size();
    // A fixed value, so the record does not depend on the clock of the machine.
    record.timestamp = 1767225600000;
    record.status = notarisation::NotarisationStatus::anchored;
    record.pqcAlgorithm = QStringLiteral("ML-DSA-87");
    record.publicKey = keyPair.publicKey;
    // The signature covers the raw bytes of the hash, not its hex text: fromHex turns each pair of
    // digits into one byte, "0a" into 0x0A.
    record.signature = pqc.signWithKeyPair(keyPair, QByteArray::fromHex(archive.sha256Hex.toLatin1()));
    // The address carries the first 12 characters of the hash, so archives whose hashes differ
    // there sign up as different users.
    if (idToken.empty()) {
        idToken = backend.signUp("stand-in-" + archive.sha256Hex.left(12).toStdString() +
                                 "@example.org")["idToken"];
    }
    const nlohmann::ordered_json body = {{"fileBytesB64", archive.bytes.toBase64().toStdString()},
                                         {"fileHash", record.fileHash.toStdString()},
                                         {"signature", record.signature.toStdString()},
                                         {"publicKey", record.publicKey.toStdString()},
                                         {"pqcAlgorithm", "ML-DSA-87"},
                                         {"fileName", "contrat.pdf"},
                                         {"title", "Contrat"},
                                         {"description", ""}};
    const auto reply = backend.post(path, body, BackendClient::bearer(idToken));
    // ASSERT_EQ cannot be used in a function that returns a value. After a refused post the proof
    // is still returned, with its reply fields mostly unset.
    EXPECT_EQ(reply.status, 200) << reply.raw;
    // A key that is missing, null or not a string gives nullopt, which keeps "not sent" apart from
    // an empty text.
    const auto text = [&](const char* key) -> std::optional<QString> {
        const auto it = reply.body.find(key);
        if (it == reply.body.end() || !it->is_string()) {
            return std::nullopt;
        }
        return QString::fromStdString(it->template get<std::string>());
    };
    record.txid = text("txid");
    // Made a std::string so that the characters are compared, not the two pointers. A path other
    // than "/anchor-full" counts as proofOnly.
    record.anchoringType = std::string(path) == "/anchor-full" ? notarisation::AnchoringType::fullArchive
                                                               : notarisation::AnchoringType::proofOnly;
    record.timestampStatus = text("timestampStatus");
    record.tsSignatureB64 = text("tsSignatureB64");
    record.tsCertificatePdfB64 = text("tsCertificatePdfB64");
    record.timestampedAt = text("timestampedAt");
    record.tsaProvider = text("tsaProvider");
    return proof;
}

} // namespace quorvantis::testing
