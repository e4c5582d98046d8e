#include "notarisation/services/local_folder_store.h"

#include "errors/format_error.h"

namespace quorvantis::notarisation {

namespace {

std::vector<LocalDirectory> decode(const QString& text) {
    const auto list = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    if (!list.is_array()) {
        throw framework::FormatError(QStringLiteral("Liste de dossiers illisible : tableau JSON attendu."));
    }
    std::vector<LocalDirectory> folders;
    folders.reserve(list.size());
    for (const auto& map : list) {
        if (!map.is_object()) {
            throw framework::FormatError(QStringLiteral("Liste de dossiers illisible : objet JSON attendu."));
        }
        folders.push_back(LocalDirectory::fromMap(map));
    }
    return folders;
}

} // namespace

LocalFolderStore::LocalFolderStore(std::shared_ptr<shell::SecureBoxStore> box, Console console, Clock clock)
    : m_box(std::move(box))
    , m_console(std::move(console))
    , m_clock(std::move(clock)) {}

QString LocalFolderStore::listKey(const QString& uid) {
    return QString::fromLatin1(kListPrefix) + uid;
}

LocalFolderStore::Stored LocalFolderStore::read(const QString& uid) const {
    Stored stored;
    const std::optional<QString> text = m_box->readBoxString(listKey(uid));
    if (!text || text->isEmpty()) {
        return stored;
    }
    try {
        stored.folders = decode(*text);
    } catch (const std::exception& error) {
        stored.folders.clear();
        stored.unreadableText = text;
        stored.error = QString::fromUtf8(error.what());
    }
    return stored;
}

QCoro::Task<> LocalFolderStore::keepUnreadable(const QString& uid, QString text) {
    const QString prefix = QString::fromLatin1(kUnreadablePrefix);
    const QString copyKey = prefix + uid + QLatin1Char('_') + QString::number(m_clock());
    co_await m_box->writeBoxString(copyKey, text);
    // The copies are listed, since the box cannot list its keys when the account is wiped.
    const QString indexKey = prefix + uid;
    auto index = nlohmann::ordered_json::parse(
        m_box->readBoxString(indexKey).value_or(QString()).toStdString(), nullptr, false);
    if (!index.is_array()) {
        index = nlohmann::ordered_json::array();
    }
    index.push_back(copyKey.toStdString());
    co_await m_box->writeBoxString(indexKey, QString::fromStdString(index.dump()));
    m_console(QStringLiteral("[EXPLORER] Unreadable local directories kept under key: ") + copyKey);
}

QCoro::Task<> LocalFolderStore::write(QString uid, std::vector<LocalDirectory> folders,
                                      std::optional<QString> unreadableText) {
    if (unreadableText) {
        co_await keepUnreadable(uid, *unreadableText);
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const LocalDirectory& folder : folders) {
        list.push_back(folder.toMap());
    }
    co_await m_box->writeBoxString(listKey(uid), QString::fromStdString(list.dump()));
}

} // namespace quorvantis::notarisation
