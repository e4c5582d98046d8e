#pragma once

#include "notarisation/models/local_directory.h"
#include "proofs/folders/folder_tree.h"
#include "proofs/folders/move_to_folder_state.h"

#include <QCoroTask>
#include <QHash>
#include <QWidget>
#include <optional>
#include <vector>

class QLabel;
class QListView;
class QStackedWidget;
class QToolButton;
class QVariantAnimation;

namespace quorvantis::framework {
class AppButton;
class ElidedLabel;
class Localisation;
class TextField;
} // namespace quorvantis::framework

namespace quorvantis::proofs {

class FolderRowDelegate;
class FolderRowModel;

// The chosen folder in a list of exactly one element, none being the root, so that choosing the root
// differs from closing the sheet.
using MoveToFolderAnswer = std::vector<std::optional<QString>>;

// The localisation keys of the sheet's texts: the proof detail's by default.
struct MoveToFolderTexts {
    const char* rootName = "ui.notarisation_bundle_detail.dossier_racine";
    const char* title = "ui.notarisation_bundle_detail.deplacer_vers";
    const char* searchHint = "ui.notarisation_bundle_detail.rechercher_un_dossier";
    const char* noFolderFound = "ui.notarisation_bundle_detail.aucun_dossier_trouve";
    const char* selectedTarget = "ui.notarisation_bundle_detail.cible_selectionnee";
    const char* placeHere = "ui.notarisation_bundle_detail.placer_ici";
    const char* dragToClose = "ui.move_to_folder_dialog.glisser_pour_fermer";
    const char* folderList = "ui.move_to_folder_dialog.dossiers";
    const char* close = "ui.move_to_folder_dialog.fermer";
    const char* clearSearch = "ui.move_to_folder_dialog.effacer_la_recherche";
};

// The sheet that chooses the folder of a proof: the folders as a tree under the root, or the folders a
// search finds, and the chosen one in the footer with its path.
class MoveToFolderDialog : public QWidget {
    Q_OBJECT

public:
    static constexpr double kHeightFactor = 0.75;

    using Texts = MoveToFolderTexts;

    MoveToFolderDialog(const framework::Localisation& localisation,
                       std::vector<notarisation::LocalDirectory> folders,
                       std::optional<QString> currentFolderId, Texts texts = {}, QWidget* parent = nullptr);
    ~MoveToFolderDialog() override;

    // Opens the sheet over host, three quarters of its height; gives the answer of "placer_ici", or none
    // when the sheet was closed otherwise.
    static QCoro::Task<std::optional<MoveToFolderAnswer>>
    open(QWidget& host, const framework::Localisation& localisation,
         std::vector<notarisation::LocalDirectory> folders, std::optional<QString> currentFolderId,
         Texts texts = {});

    const MoveToFolderState& state() const { return m_state; }
    const std::vector<FolderTreeNode>& rows() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* header();
    QWidget* searchBar();
    QWidget* footer();
    void setSearchQuery(const QString& text);
    void select(const std::optional<QString>& folderId);
    void toggle(const QString& key);
    qreal arrowAngle(const QString& key) const;
    void rebuildRows();
    void showSelection();
    void answer();

    const framework::Localisation& m_localisation;
    Texts m_texts;
    FolderTree m_tree;
    MoveToFolderState m_state;
    FolderRowModel* m_model;
    FolderRowDelegate* m_delegate = nullptr;
    QHash<QString, QVariantAnimation*> m_turns;
    framework::TextField* m_search = nullptr;
    QToolButton* m_clear = nullptr;
    QStackedWidget* m_body = nullptr;
    QListView* m_list = nullptr;
    QLabel* m_targetIcon = nullptr;
    framework::ElidedLabel* m_targetPath = nullptr;
};

} // namespace quorvantis::proofs
