#include "notarisation/services/local_folders_notifier.h"

#include "notarisation/notarisation_providers.h"
#include "session_providers.h"

namespace quorvantis::notarisation {

namespace {

std::optional<QString> signedInUid(const auto& authState) {
    const auto* user = authState.valueOrNull();
    if (user == nullptr || !user->has_value()) {
        return std::nullopt;
    }
    return (*user)->uid;
}

} // namespace

std::vector<LocalDirectory> LocalFoldersNotifier::build() {
    const std::optional<QString> uid = signedInUid(ref().watch(auth::authStateProvider));
    if (m_read && uid == m_uid) {
        // The same user again (a token refresh): what is on show may be newer than the box.
        return m_folders;
    }
    m_uid = uid;
    m_read = uid.has_value();
    m_folders = uid ? readFor(*uid) : std::vector<LocalDirectory>();
    return m_folders;
}

std::vector<LocalDirectory> LocalFoldersNotifier::readFor(const QString& uid) {
    LocalFolderStore::Stored stored = ref().read(localFolderStoreProvider)->read(uid);
    m_unreadableText = stored.unreadableText;
    m_readError = stored.error;
    return std::move(stored.folders);
}

QCoro::Task<> LocalFoldersNotifier::replaceFolders(std::vector<LocalDirectory> folders) {
    const auto self = retain();
    m_folders = folders;
    setState(folders);
    if (!m_uid) {
        co_return;
    }
    const QString uid = *m_uid;
    const std::shared_ptr<LocalFolderStore> store = ref().read(localFolderStoreProvider);
    try {
        co_await store->write(uid, std::move(folders), m_unreadableText);
        m_unreadableText.reset();
        m_readError.reset();
    } catch (const std::exception&) {
        if (mounted() && m_uid == uid) {
            m_folders = readFor(uid);
            setState(m_folders);
        }
        throw;
    }
}

} // namespace quorvantis::notarisation
