/*
 * Keeps a list of proofs as one JSON array text in the box, under a key that depends on the user.
 * Reading gives a Stored value that carries the key, the user, the decoded records and, when
 * decoding failed, the raw text; the caller changes the records and passes the same value to
 * write, which sets that raw text aside before replacing the list. A signed-in user without a list
 * of their own takes over the one under the shared key, which is then moved in the background.
 */
#include "notarisation/services/record_list_store.h"

#include "errors/format_error.h"
#include "tasks/start_detached.h"

namespace quorvantis::notarisation {

namespace {

QString migrationErrorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// Starts the move of the legacy list without waiting; its failure is only printed, since the list is
// still read from the legacy text this time.
QCoro::Task<> moveLegacyList(shell::SecureBoxStore& box, QString userKey, QString text,
                             RecordListStore::Console console) {
    try {
        // The copy must be complete before the delete: if this write throws, the legacy list stays
        // where it is and a later read can try again.
        co_await box.writeBoxString(userKey, text);
        co_await box.deleteBoxKey(QString::fromLatin1(RecordListStore::kListKey));
    } catch (const std::exception& error) {
        console(QStringLiteral("[NOTARISATION] Migration error: ") + migrationErrorText(error));
    }
}

} // namespace

RecordListStore::RecordListStore(shell::SecureBoxStore& box, Console console, Clock clock)
    : m_box(box)
    , m_console(std::move(console))
    , m_clock(std::move(clock)) {}

// With nobody signed in the key is the plain one, the same that holds the legacy list; "_" and the
// uid are appended otherwise.
QString RecordListStore::listKey(const std::optional<QString>& uid) {
    const QString key = QString::fromLatin1(kListKey);
    return uid ? key + QLatin1Char('_') + *uid : key;
}

std::optional<QString> RecordListStore::migrateLegacyList(const QString& userKey) const {
    const std::optional<QString> legacy = m_box.readBoxString(QString::fromLatin1(kListKey));
    if (!legacy || legacy->isEmpty()) {
        return std::nullopt;
    }
    m_console(QStringLiteral("[NOTARISATION] Migrating global notarisations to user-specific key: ") +
              userKey);
    // The move outlives this call, so it owns copies of the key, text and console but refers to
    // the box, which must still exist when it finishes. The text is returned at once, without
    // waiting for the new key to be written.
    framework::startDetached(moveLegacyList(m_box, userKey, *legacy, m_console));
    return legacy;
}

std::vector<NotarisationRecord> RecordListStore::decode(const QString& text) const {
    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // array, so the one check below covers both broken JSON and JSON of another type.
    const auto list = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    if (!list.is_array()) {
        throw framework::FormatError(QStringLiteral("Liste de preuves illisible : tableau JSON attendu."));
    }
    std::vector<NotarisationRecord> records;
    records.reserve(list.size());
    for (const auto& map : list) {
        // One record that throws here rejects the whole list, so no caller gets a shortened list
        // that it could save over the full one.
        records.push_back(NotarisationRecord::fromMap(map));
    }
    return records;
}

RecordListStore::Stored RecordListStore::read(const std::optional<QString>& uid) const {
    Stored stored{listKey(uid), uid, {}, std::nullopt};
    std::optional<QString> text = m_box.readBoxString(stored.key);
    // A list emptied by its user is stored as "[]", which is not empty text, so it does not
    // trigger the migration again.
    if (uid && (!text || text->isEmpty())) {
        text = migrateLegacyList(stored.key);
    }
    if (!text || text->isEmpty()) {
        return stored;
    }
    try {
        stored.records = decode(*text);
    } catch (const std::exception& error) {
        if (uid) {
            m_console(QStringLiteral("[NOTARISATION] Error decoding local notarisations: ") +
                      migrationErrorText(error));
        }
        // The records stay empty, and the raw text travels with them so that write can preserve
        // it; a caller that drops this field would lose the old list on the next save.
        stored.unreadableText = text;
    }
    return stored;
}

QCoro::Task<> RecordListStore::keepUnreadable(const std::optional<QString>& uid, QString text) {
    const QString prefix = QString::fromLatin1(kUnreadablePrefix);
    // For uid "u1" at clock 1000 the key is the prefix followed by "u1_1000"; with nobody signed
    // in it is the prefix followed by "1000".
    const QString copyKey = prefix + (uid ? *uid + QLatin1Char('_') : QString()) + QString::number(m_clock());
    // Saved before the index is touched, so a failure while indexing still leaves the content in
    // the box.
    co_await m_box.writeBoxString(copyKey, text);
    if (uid) {
        // The copies are listed per user, since the box cannot list its keys when the account is wiped.
        const QString indexKey = prefix + *uid;
        auto index = nlohmann::ordered_json::parse(
            m_box.readBoxString(indexKey).value_or(QString()).toStdString(), nullptr, false);
        // An absent index also fails to parse, so the first copy kept for a user starts a new
        // array here.
        if (!index.is_array()) {
            index = nlohmann::ordered_json::array();
        }
        index.push_back(copyKey.toStdString());
        co_await m_box.writeBoxString(indexKey, QString::fromStdString(index.dump()));
    }
    m_console(QStringLiteral("[NOTARISATION] Unreadable local notarisations kept under key: ") + copyKey);
}

QCoro::Task<> RecordListStore::write(Stored stored) {
    // Awaited first: if keeping the copy fails, the exception leaves before the list is
    // overwritten, and the unreadable text is still under its own key.
    if (stored.unreadableText) {
        co_await keepUnreadable(stored.uid, *stored.unreadableText);
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const NotarisationRecord& record : stored.records) {
        list.push_back(record.toMap());
    }
    // Replaces the whole list, so the records passed in must be complete, not just the changed
    // ones.
    co_await m_box.writeBoxString(stored.key, QString::fromStdString(list.dump()));
}

} // namespace quorvantis::notarisation
