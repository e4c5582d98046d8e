/*
 * Saves bytes under a name the user can change in the dialog. An archive entry gets a cleaned name
 * and becomes a request, which saveShowingFailure() hands to the file selector while failures go
 * to the host.
 */
#include "verification/save_archive_entry.h"

#include "localisation/localisation.h"
#include "platform/file_selector.h"
#include "verification/failure_snack_bar.h"

namespace quorvantis::verification {

namespace {

// Drops the chosen path, since no one here needs it; an exception from the save still passes
// through.
QCoro::Task<> discardPath(QCoro::Task<std::optional<QString>> save) {
    co_await std::move(save);
}

} // namespace

QString suggestedEntryName(const QString& entryName) {
    QString name;
    name.reserve(entryName.size());
    // Goes by UTF-16 unit: "docs/a:b.txt" gives "docs_a_b.txt", and an emoji made of two
    // surrogates gives "__".
    for (const QChar c : entryName) {
        const bool kept = c.isLetterOrNumber() || c == u'.' || c == u'_' || c == u'-' || c == u' ';
        name.append(kept ? c : QChar(u'_'));
    }
    // An empty name fails this test, so name[0] exists.
    if (name.startsWith(u'.')) {
        name[0] = u'_';
    }
    return name;
}

QCoro::Task<> saveArchiveEntry(QWidget& host, framework::FileSelector& fileSelector,
                               const framework::Localisation& localisation, identity::ZipEntry entry) {
    const QString name = suggestedEntryName(entry.name);
    framework::SaveFileRequest request;
    request.title = localisation.tr("ui.audit_screen.enregistrer", {{QString::fromLatin1("safeName"), name}});
    request.suggestedName = name;
    request.bytes = entry.bytes;
    return saveShowingFailure(host, fileSelector, localisation, std::move(request));
}

// A coroutine that holds references: host, selector and localisation must live until it ends.
QCoro::Task<> saveShowingFailure(QWidget& host, framework::FileSelector& fileSelector,
                                 const framework::Localisation& localisation,
                                 framework::SaveFileRequest request) {
    co_await runShowingFailure(host, localisation, discardPath(fileSelector.saveFile(std::move(request))),
                               "ui.audit_screen.erreur_lors_de_la_sauvegarde");
}

} // namespace quorvantis::verification
