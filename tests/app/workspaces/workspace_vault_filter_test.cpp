/*
 * Checks the vault's filtering and its folder path as plain functions over a hand-built workspace
 * state, with no screen, client or backend. A builder makes one small tree of folders and proofs;
 * two of the tests start from it, set the open folder and then call the filter. Results that come
 * back as indexes are turned into ids through that same state, so a table row can be read without
 * counting positions. The remaining test needs no state: it gives one proof's metadata and a query
 * straight to the matcher.
 */
#include "workspaces/screens/workspace_vault_filter.h"

#include <gtest/gtest.h>
#include <string>

namespace ws = quorvantis::workspaces;
using Filter = ws::WorkspaceVaultFilter;

namespace {
namespace QV_UNIT_ID {

// Folders "F" (root) > "G", and "H" (root); proofs at the root, in F, in H, one undecryptable, one whose
// folder is gone.
ws::WorkspaceState vault() {
    ws::WorkspaceState state;
    // The id and parent go into a list, the name into a separate map under the same id, so a
    // folder can be listed while its name is unknown.
    const auto folder = [&](const char* id, std::optional<QString> parent, const char* name) {
        ws::WorkspaceDirectoryModel model;
        model.id = QString::fromLatin1(id);
        model.parentId = std::move(parent);
        state.directories.push_back(model);
        ws::WorkspaceDirectoryMetadata metadata;
        metadata.name = QString::fromLatin1(name);
        state.directoryMetadata.insert(model.id, metadata);
    };
    folder("F", std::nullopt, "Factures");
    folder("G", QStringLiteral("F"), "Grand livre");
    folder("H", std::nullopt, "Huissier");
    const auto proof = [&](const char* id, const char* title, std::optional<QString> directory,
                           QStringList tags = {}) {
        ws::WorkspaceBundleModel model;
        model.bundleId = QString::fromLatin1(id);
        state.bundles.push_back(model);
        // A null title leaves the proof in the list without a metadata entry, which is how an
        // undecryptable proof looks to the filter. Its directory argument is then dropped.
        if (title != nullptr) {
            ws::WorkspaceBundleMetadata metadata;
            metadata.title = QString::fromUtf8(title);
            metadata.description = QStringLiteral("Pièce jointe");
            metadata.tags = std::move(tags);
            metadata.directoryId = std::move(directory);
            state.bundleMetadata.insert(model.bundleId, metadata);
        }
    };
    proof("root", "Rapport annuel", std::nullopt);
    proof("inF", "Mon rapport", QStringLiteral("F"), {QStringLiteral("Comptes")});
    proof("inH", "Constat RAPPORT", QStringLiteral("H"));
    proof("sealed", nullptr, std::nullopt);
    proof("orphan", "Rapport perdu", QStringLiteral("gone"));
    // Only with this flag set does a proof naming an absent folder count as an orphan; the second
    // row of the filter table clears it.
    state.directoriesLoaded = true;
    return state;
}

// The indexes point into state.bundles, so this must be the state the filter was given. Their
// order is kept, so a comparison checks the order of the results too.
std::vector<std::string> idsOf(const ws::WorkspaceState& state, const std::vector<std::size_t>& indexes) {
    std::vector<std::string> ids;
    for (const std::size_t index : indexes) {
        ids.push_back(state.bundles[index].bundleId.toStdString());
    }
    return ids;
}

// One row: the open folder (none is the root), the typed text and the load flag go in; the ids, in
// the order of the state, and the chosen body come out.
struct FilterCase {
    const char* name;
    std::optional<QString> current;
    QString query;
    bool directoriesLoaded;
    std::vector<std::string> proofs;
    std::vector<std::string> subFolders;
    Filter::Body body;
};

TEST(WorkspaceVaultFilter, ProofsSubFoldersAndBodyFollowTheFolderAndTheSearch) {
    // For the query " rap", "Mon rapport" and "Constat RAPPORT" have a space before the word and
    // match, while "Rapport annuel" and "Rapport perdu" start with it and do not. The spaces of a
    // real search are therefore kept, although text made of spaces alone falls back to the folder
    // filter.
    const std::vector<FilterCase> cases = {
        {"root, no search: the undecryptable and the orphan lie there",
         std::nullopt,
         "",
         true,
         {"root", "sealed", "orphan"},
         {"F", "H"},
         Filter::Body::list},
        {"before the folders arrive, the orphan stays in its folder",
         std::nullopt,
         "",
         false,
         {"root", "sealed"},
         {"F", "H"},
         Filter::Body::list},
        {"inside F", QStringLiteral("F"), "", true, {"inF"}, {"G"}, Filter::Body::list},
        {"only spaces in an empty folder: not a search, yet no results",
         QStringLiteral("G"),
         "   ",
         true,
         {},
         {},
         Filter::Body::noResults},
        {"only spaces at the root: the folder filter",
         std::nullopt,
         "  ",
         true,
         {"root", "sealed", "orphan"},
         {"F", "H"},
         Filter::Body::list},
        {"a leading space matches only after a space",
         std::nullopt,
         " rap",
         true,
         {"inF", "inH"},
         {"F", "H"},
         Filter::Body::list},
        {"matches in two other folders, the sub-folders kept",
         QStringLiteral("F"),
         "RAPPORT",
         true,
         {"root", "inF", "inH", "orphan"},
         {"G"},
         Filter::Body::list},
        {"a tag matches, whatever its case",
         std::nullopt,
         "comptes",
         true,
         {"inF"},
         {"F", "H"},
         Filter::Body::list},
        {"sub-folders without a match", QStringLiteral("F"), "absent", true, {}, {"G"}, Filter::Body::list},
        {"the undecryptable proof is never a result",
         QStringLiteral("H"),
         "chiffr",
         true,
         {},
         {},
         Filter::Body::noResults},
        {"an unknown folder: nothing, the empty view",
         QStringLiteral("nowhere"),
         "",
         true,
         {},
         {},
         Filter::Body::empty},
    };
    for (const FilterCase& test : cases) {
        SCOPED_TRACE(test.name);
        ws::WorkspaceState state = vault();
        state.currentDirectoryId = test.current;
        state.directoriesLoaded = test.directoriesLoaded;
        const std::vector<std::size_t> shown = Filter::shownProofs(state, test.query);
        // The query is not passed here: a search changes the proofs and leaves the sub-folders of
        // the open folder as they are.
        const std::vector<std::size_t> children = Filter::subFolders(state);
        std::vector<std::string> childIds;
        for (const std::size_t index : children) {
            childIds.push_back(state.directories[index].id.toStdString());
        }
        EXPECT_EQ(idsOf(state, shown), test.proofs);
        EXPECT_EQ(childIds, test.subFolders);
        // Anything to show gives the list: in F, "absent" finds 0 proofs but 1 sub-folder remains.
        // With 0 and 0 the raw text decides, so three spaces in G give noResults and "" in an
        // unknown folder gives empty.
        EXPECT_EQ(Filter::bodyOf(children.size(), shown.size(), test.query), test.body);
    }
}

TEST(WorkspaceVaultFilter, LowerCasingIgnoresTheLocaleAndFoldsNoAccents) {
    ws::WorkspaceBundleMetadata metadata;
    metadata.title = QStringLiteral("ÉTAT DES LIEUX");
    EXPECT_TRUE(Filter::matches(metadata, QStringLiteral("état")));
    // Lower casing turns É into é and stops there; é and e stay different letters.
    EXPECT_FALSE(Filter::matches(metadata, QStringLiteral("etat")));
    metadata.title = QStringLiteral("TITRE");
    EXPECT_TRUE(Filter::matches(metadata, QStringLiteral("titre")));
}

// The names run from the root down to the open folder; parent is what the back step should open,
// none being the root.
struct PathCase {
    const char* name;
    std::optional<QString> current;
    std::vector<std::string> names;
    std::optional<QString> parent;
};

TEST(WorkspaceVaultFilter, PathAndBackFollowTheParentsAndStopAtALoop) {
    ws::WorkspaceState state = vault();
    // L1 > L2 > L1: a loop; S: a folder whose metadata did not decrypt; P: its parent gone.
    const auto add = [&](const char* id, std::optional<QString> parent, const char* name) {
        ws::WorkspaceDirectoryModel model;
        model.id = QString::fromLatin1(id);
        model.parentId = std::move(parent);
        state.directories.push_back(model);
        if (name != nullptr) {
            ws::WorkspaceDirectoryMetadata metadata;
            metadata.name = QString::fromLatin1(name);
            state.directoryMetadata.insert(model.id, metadata);
        }
    };
    // From L1 the walk goes up to L2, whose parent L1 was already visited, and stops. Put root
    // first, that reads Racine, Boucle 2, Boucle 1.
    add("L1", QStringLiteral("L2"), "Boucle 1");
    add("L2", QStringLiteral("L1"), "Boucle 2");
    add("S", std::nullopt, nullptr);
    add("P", QStringLiteral("missing"), "Orphelin");
    const std::vector<PathCase> cases = {
        {"the root", std::nullopt, {"Racine"}, std::nullopt},
        {"nested", QStringLiteral("G"), {"Racine", "Factures", "Grand livre"}, QStringLiteral("F")},
        {"undecryptable", QStringLiteral("S"), {"Racine"}, std::nullopt},
        {"a loop ends at the repeated folder",
         QStringLiteral("L1"),
         {"Racine", "Boucle 2", "Boucle 1"},
         QStringLiteral("L2")},
        {"a parent gone", QStringLiteral("P"), {"Racine", "Orphelin"}, QStringLiteral("missing")},
        {"an unknown folder: back to the root", QStringLiteral("nowhere"), {"Racine"}, std::nullopt},
    };
    for (const PathCase& test : cases) {
        SCOPED_TRACE(test.name);
        state.currentDirectoryId = test.current;
        const std::vector<Filter::PathItem> path = Filter::path(state);
        std::vector<std::string> names;
        for (const Filter::PathItem& item : path) {
            names.push_back(item.name.toStdString());
        }
        EXPECT_EQ(names, test.names);
        EXPECT_EQ(path.front().id, std::nullopt);
        // When the path holds the root alone, its last item has no id even though a folder such as
        // S is open; otherwise the last item is the open folder.
        EXPECT_EQ(path.back().id, test.names.size() == 1 ? std::nullopt : test.current);
        // The parent is the stored id, not looked up among the folders: P gives "missing" although
        // its path shows no such step.
        EXPECT_EQ(Filter::parentOfCurrent(state), test.parent);
    }
}

} // namespace QV_UNIT_ID
} // namespace
