#pragma once

#include "notarisation/models/local_directory.h"
#include "shell/store/secure_box_store.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorvantis::notarisation {

// The explorer's folders of one user as one JSON list of folder maps in the local box, under
// "local_directories_" + uid. Text that does not decode is copied aside
// ("local_directories_unreadable_" + uid + "_" + milliseconds, listed under
// "local_directories_unreadable_" + uid) before the first write replaces it, so no write loses it.
class LocalFolderStore {
public:
    using Console = std::function<void(const QString&)>;
    using Clock = std::function<qint64()>;

    static constexpr char kListPrefix[] = "local_directories_";
    static constexpr char kUnreadablePrefix[] = "local_directories_unreadable_";

    struct Stored {
        std::vector<LocalDirectory> folders;
        // The text under the key when it did not decode, and why.
        std::optional<QString> unreadableText;
        std::optional<QString> error;
    };

    LocalFolderStore(std::shared_ptr<shell::SecureBoxStore> box, Console console, Clock clock);

    static QString listKey(const QString& uid);
    // Never fails: an absent or empty entry is an empty list, one that does not decode too (with its text).
    Stored read(const QString& uid) const;
    // Writes the list whole; unreadableText is copied aside first, and a failed copy fails the write
    // before anything is replaced.
    QCoro::Task<> write(QString uid, std::vector<LocalDirectory> folders,
                        std::optional<QString> unreadableText);

private:
    QCoro::Task<> keepUnreadable(const QString& uid, QString text);

    std::shared_ptr<shell::SecureBoxStore> m_box;
    Console m_console;
    Clock m_clock;
};

} // namespace quorvantis::notarisation
