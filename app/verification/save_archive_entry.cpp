#include "verification/save_archive_entry.h"

#include "errors/error_text_form.h"
#include "localisation/localisation.h"
#include "navigation/snack_bar.h"
#include "platform/file_selector.h"
#include "tasks/mounted_guard.h"
#include "theme/palette.h"

#include <QPointer>
#include <QWidget>

namespace quorvantis::verification {

QString suggestedEntryName(const QString& entryName) {
    QString name;
    name.reserve(entryName.size());
    for (const QChar c : entryName) {
        const bool kept = c.isLetterOrNumber() || c == u'.' || c == u'_' || c == u'-' || c == u' ';
        name.append(kept ? c : QChar(u'_'));
    }
    if (name.startsWith(u'.')) {
        name[0] = u'_';
    }
    return name;
}

QCoro::Task<> saveArchiveEntry(QWidget& host, framework::FileSelector& fileSelector,
                               const framework::Localisation& localisation, identity::ZipEntry entry) {
    const framework::MountedGuard guard(&host);
    const QPointer<QWidget> shown(&host);
    const QString name = suggestedEntryName(entry.name);
    framework::SaveFileRequest request;
    request.title = localisation.tr("ui.audit_screen.enregistrer", {{QString::fromLatin1("safeName"), name}});
    request.suggestedName = name;
    request.bytes = entry.bytes;
    std::optional<QString> failure;
    try {
        co_await fileSelector.saveFile(std::move(request));
    } catch (const std::exception& error) {
        failure = framework::errorTextForm(error);
    }
    if (failure && guard.mounted() && shown) {
        framework::SnackBar::showOn(
            *shown->window(),
            localisation.tr("ui.audit_screen.erreur_lors_de_la_sauvegarde",
                            {{QString::fromLatin1("e"), *failure}}),
            {std::chrono::milliseconds(4000), framework::Palette::failedRed, framework::Palette::white});
    }
}

} // namespace quorvantis::verification
