/*
 * Checks which backups yield a record that can be restored, and which reason is given for the
 * others. Each row's JSON text is parsed into backup metadata and passed to restorableRecord()
 * with the expected hash and a fixed present time.
 */
#include "vault/records/decrypted_json_object.h"
#include "vault/services/restorable_record.h"

#include <QFile>
#include <gtest/gtest.h>
#include <limits>

using quorvantis::vault::BundleMetadata;
using quorvantis::vault::restorableRecord;
using quorvantis::vault::RestoreSkip;

namespace {
namespace QV_UNIT_ID {

const QString kBundle = QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
// A fixed present in milliseconds keeps the age limits independent of the clock.
constexpr qint64 kNow = 1767225600000;
constexpr qint64 kHour = 3600 * 1000;

BundleMetadata backupOf(const QString& text) {
    return BundleMetadata::fromMap(quorvantis::vault::decryptedJsonObject(text));
}

// The id fills both id and fileHash. The txid is inserted as raw JSON, so callers pass the quotes
// themselves, or null for a draft.
QString recordText(const QString& id, const char* txid, qint64 timestamp) {
    return QStringLiteral(R"({"notarisationMap":{"id":"%1","fileHash":"%1","txid":%2,"timestamp":%3}})")
        .arg(id, QString::fromLatin1(txid), QString::number(timestamp));
}

TEST(RestorableRecord, WhatABackupBringsBackOrWhyItStays) {
    QFile reproducer(
        QStringLiteral(QV_SOURCE_DIR "/tests/data/vault/backup_draft_at_smallest_timestamp.json"));
    // Stops here if the file cannot be opened; otherwise its row would test an empty text.
    ASSERT_TRUE(reproducer.open(QIODevice::ReadOnly));
    // A draft lives 48 hours, 172800000 ms: one millisecond less is kept, exactly 48 hours is
    // expired. An anchored proof has no such limit.
    const struct {
        const char* name;
        QString backup;
        RestoreSkip skip;
    } cases[] = {
        {"no record", QStringLiteral(R"({"title":"Contrat"})"), RestoreSkip::noRecord},
        {"another proof's record", recordText(QString(64, u'a'), "\"tx\"", kNow), RestoreSkip::otherProof},
        {"an anchored proof, however old", recordText(kBundle, "\"tx\"", 0), RestoreSkip::none},
        {"a draft within its life", recordText(kBundle, "null", kNow - 48 * kHour + 1), RestoreSkip::none},
        {"a draft at the end of its life", recordText(kBundle, "null", kNow - 48 * kHour),
         RestoreSkip::expiredDraft},
        // The age of this one once overflowed.
        {"a draft at the smallest timestamp", QString::fromUtf8(reproducer.readAll()),
         RestoreSkip::expiredDraft},
        {"a draft from the far future", recordText(kBundle, "null", std::numeric_limits<qint64>::max()),
         RestoreSkip::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto check = restorableRecord(kBundle, backupOf(c.backup), kNow);
        EXPECT_EQ(check.skip, c.skip);
        // A record is returned exactly when there is no reason to skip.
        EXPECT_EQ(check.record.has_value(), c.skip == RestoreSkip::none);
        if (check.record) {
            EXPECT_EQ(check.record->fileHash, kBundle);
        }
    }
}

} // namespace QV_UNIT_ID
} // namespace
