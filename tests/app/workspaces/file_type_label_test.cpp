/*
 * Checks the French label that a file name gets from its extension, one table row per case.
 */
#include "workspaces/widgets/file_type_label.h"

#include <gtest/gtest.h>

namespace {
namespace QV_UNIT_ID {

TEST(FileTypeLabel, ByTheLastExtensionInAnyCase) {
    // Only the last extension counts, so "sauvegarde.tar.gz" is judged by gz, and case is ignored.
    // An extension without a label of its own, such as heic, comes back in capitals.
    const std::vector<std::pair<const char*, const char*>> table = {
        {"", "Inconnu"},
        {"LISEZMOI", "Fichier"},
        {"scan.PDF", "Document PDF"},
        {"photo.jpeg", "Image / Photo"},
        {"film.MKV", "Vidéo"},
        {"note.m4a", "Audio"},
        {"lettre.docx", "Document Word"},
        {"budget.xls", "Feuille de calcul Excel"},
        {"sauvegarde.tar.gz", "Archive ZIP / Compilée"},
        {"README.md", "Fichier Texte"},
        {"image.heic", "HEIC"},
        {"fin.", ""},
    };
    for (const auto& [name, label] : table) {
        EXPECT_EQ(quorvantis::workspaces::fileTypeLabel(QString::fromUtf8(name)), QString::fromUtf8(label))
            << name;
    }
}

} // namespace QV_UNIT_ID
} // namespace
