#pragma once

#include "identity/models/zip_archive.h"
#include "notarisation/models/notarisation_record.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::proofs {

// What a decrypted archive shows: its files under their names without "files/", in archive order, then
// the record's timestamp files, each name once; and its "metadata.json" when that is a JSON object. The
// timestamp files are the proof's own, not the archive's: proofFileNames says which they are.
struct DecryptedArchive {
    using Console = std::function<void(const QString&)>;

    static constexpr char kTokenName[] = "jeton_horodatage_eidas.tsr";
    static constexpr char kAuthorityCertificateName[] = "certificat_tsa_eidas.pdf";

    QStringList names;
    QStringList proofFileNames;
    QHash<QString, QByteArray> files;
    std::optional<nlohmann::ordered_json> metadata;

    // Folder entries hold no file and are left out. A name already taken (files/a.txt beside a.txt)
    // gets a number, so no file hides another one's bytes.
    static DecryptedArchive fromZip(const identity::ZipArchive& zip,
                                    const notarisation::NotarisationRecord& record, const Console& console);
    // Adds the record's timestamp token and authority certificate that decode as base64; one that does
    // not is left out alone. An archive entry of the same name keeps its bytes: the added file is numbered.
    // The names added.
    static QStringList addTimestampFiles(const notarisation::NotarisationRecord& record,
                                         QHash<QString, QByteArray>& files, QStringList& names);
    // name, else name with " (2)", " (3)" ... before its extension, whichever names no file yet.
    static QString unusedName(const QString& name, const QHash<QString, QByteArray>& files);
};

} // namespace quorvantis::proofs
