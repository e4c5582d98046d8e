/*
 * Turns a file name into a display label by looking up its final extension in a fixed table, with
 * set words or the extension itself as the answer where the table does not decide.
 */
#include "workspaces/widgets/file_type_label.h"

#include <QStringList>
#include <array>

namespace quorvantis::workspaces {

namespace {

struct FileKind {
    QStringList extensions;
    const char* label;
};

const std::array<FileKind, 8>& fileKinds() {
    static const std::array<FileKind, 8> kinds{{
        {{"png", "jpg", "jpeg", "gif", "webp"}, "Image / Photo"},
        {{"mp4", "mov", "avi", "mkv"}, "Vidéo"},
        {{"mp3", "wav", "m4a", "ogg"}, "Audio"},
        {{"pdf"}, "Document PDF"},
        {{"doc", "docx"}, "Document Word"},
        {{"xls", "xlsx"}, "Feuille de calcul Excel"},
        {{"zip", "tar", "gz", "rar"}, "Archive ZIP / Compilée"},
        {{"txt", "md"}, "Fichier Texte"},
    }};
    return kinds;
}

} // namespace

QString fileTypeLabel(const QString& fileName) {
    if (fileName.isEmpty()) {
        return QStringLiteral("Inconnu");
    }
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0) {
        return QStringLiteral("Fichier");
    }
    // Table entries are in lower case, so "Scan.v2.PDF" gives "pdf" and matches the PDF row.
    const QString extension = fileName.mid(dot + 1).toLower();
    for (const FileKind& kind : fileKinds()) {
        if (kind.extensions.contains(extension)) {
            // Labels such as "Vidéo" hold bytes beyond ASCII, hence the UTF-8 conversion.
            return QString::fromUtf8(kind.label);
        }
    }
    return extension.toUpper();
}

} // namespace quorvantis::workspaces
