// A proof's backup from the cloud vault, decrypted: the proof it brings back is filed under the backup's
// fingerprint and is no draft past its life, or the backup stays with its reason, or its record fails to
// read with a format error.
#include "errors/app_exception.h"
#include "fuzz_input.h"
#include "notarisation/services/notarisation_repository.h"
#include "vault/records/decrypted_json_object.h"
#include "vault/services/restorable_record.h"

using namespace quorvantis;
using vault::RestoreSkip;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QString bundleId =
        QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
    constexpr qint64 nowMs = 1767225600000;
    vault::RestoreCheck check;
    vault::BundleMetadata backup;
    try {
        backup = vault::BundleMetadata::fromMap(
            vault::decryptedJsonObject(QString::fromUtf8(fuzz::bytesOf(data, size))));
        check = vault::restorableRecord(bundleId, backup, nowMs);
    } catch (const framework::AppException&) {
        return 0;
    }
    fuzz::require((check.skip == RestoreSkip::noRecord) == !backup.notarisationMap,
                  "no record, nothing to restore");
    fuzz::require(check.record.has_value() == (check.skip == RestoreSkip::none),
                  "a record exactly when restored");
    if (check.record) {
        fuzz::require(check.record->id == bundleId && check.record->fileHash == bundleId,
                      "a restored proof is the backup's");
        const __int128 age = __int128(nowMs) - check.record->timestamp;
        fuzz::require(!check.record->isDraft() ||
                          age < notarisation::NotarisationRepository::kDraftLifetimeMs,
                      "a restored draft is within its life");
    }
    return 0;
}
