#pragma once

#include "notarisation/models/notarisation_record.h"
#include "shell/store/secure_box_store.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace quorvantis::notarisation {

// The user's proofs as one JSON list of record maps in the local box: "local_notarisations_" + uid, or
// "local_notarisations" while nobody is signed in. Reading moves the list written before proofs were kept
// per user to the first user who reads; text that does not decode reads as an empty list and is copied
// aside ("local_notarisations_unreadable_" + uid + "_" + milliseconds, listed under
// "local_notarisations_unreadable_" + uid) before anything replaces it, so a write never loses it.
class RecordListStore {
public:
    using Console = std::function<void(const QString&)>;
    using Clock = std::function<qint64()>;

    static constexpr char kListKey[] = "local_notarisations";
    static constexpr char kUnreadablePrefix[] = "local_notarisations_unreadable_";

    // What one read found under the key of the moment.
    struct Stored {
        QString key;
        std::optional<QString> uid;
        std::vector<NotarisationRecord> records;
        // The text under the key when it did not decode.
        std::optional<QString> unreadableText;
    };

    RecordListStore(shell::SecureBoxStore& box, Console console, Clock clock);

    static QString listKey(const std::optional<QString>& uid);
    // Never fails: a list that cannot be read is empty (printed only for a signed-in user).
    Stored read(const std::optional<QString>& uid) const;
    // Writes stored.records under stored.key; unreadable text is copied aside first, and a failed copy
    // fails the write before anything is replaced.
    QCoro::Task<> write(Stored stored);

private:
    std::optional<QString> migrateLegacyList(const QString& userKey) const;
    std::vector<NotarisationRecord> decode(const QString& text) const;
    QCoro::Task<> keepUnreadable(const std::optional<QString>& uid, QString text);

    shell::SecureBoxStore& m_box;
    Console m_console;
    Clock m_clock;
};

} // namespace quorvantis::notarisation
