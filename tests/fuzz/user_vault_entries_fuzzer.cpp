// What wiping one user's local vault takes from the box, found from the lists the box holds (read from the
// input, NUL-separated: the user's record list, the installation's web capture list and the user's two
// indexes of unreadable copies): only keys of that user or of the installation, never the installation's
// lists, and the capture list without exactly the user's own captures.
#include "format/json_within_depth.h"
#include "fuzz_input.h"
#include "shell/store/memory_box.h"
#include "shell/store/user_vault_entries.h"

#include <QRegularExpression>

using namespace quorvantis;
using shell::UserVaultEntries;
using Json = nlohmann::ordered_json;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QList<QByteArray> fields = fuzz::bytesOf(data, size).split('\0');
    const QString uid = QStringLiteral("u1");
    const char* const keys[] = {"local_notarisations_u1", "local_web_constats",
                                "local_notarisations_unreadable_u1", "local_directories_unreadable_u1"};
    shell::MemoryBox box;
    for (qsizetype i = 0; i < fields.size() && i < qsizetype(std::size(keys)); ++i) {
        box.put(QString::fromLatin1(keys[i]), QString::fromUtf8(fields[i]));
    }
    const UserVaultEntries entries = UserVaultEntries::of(box, uid);

    static const QRegularExpression own(
        QStringLiteral("^(user_mnemonic|firebase_jwt|review_prompt_anchored_count|review_prompt_last_at|"
                       "(local_notarisations|local_directories|account_activated|pdf_cache_key)_u1|"
                       "(local_notarisations|local_directories)_unreadable_u1(_.*)?|proof_password_[0-9a-f]{"
                       "64}(_u1)?)$"),
        QRegularExpression::DotMatchesEverythingOption);
    for (const QString& key : entries.boxKeys) {
        fuzz::require(own.match(key).hasMatch(), "only the user's and the installation's own entries go");
    }

    const QString captures = box.get(QStringLiteral("local_web_constats")).value_or(QString());
    const Json list = framework::parseJsonWithinDepth<Json>(captures.toStdString());
    if (!entries.remainingWebCaptures) {
        return 0;
    }
    fuzz::require(list.is_array(), "captures are taken only out of a readable list");
    std::size_t others = 0;
    for (const Json& capture : list) {
        others += !(capture.is_object() && capture.contains("ownerUid") && capture["ownerUid"] == "u1");
    }
    const Json remaining = Json::parse(entries.remainingWebCaptures->toStdString(), nullptr, false);
    fuzz::require(remaining.is_array() && remaining.size() == others && others < list.size(),
                  "exactly the user's own captures leave the list");
    return 0;
}
