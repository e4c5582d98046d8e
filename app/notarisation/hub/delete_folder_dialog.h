#pragma once

#include <QCoroTask>
#include <QFrame>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::notarisation {

// The keys of the confirmation's texts and its width; the explorer's by default.
struct DeleteFolderTexts {
    // Names the folder through the parameter nameParameter.
    const char* title = "ui.notarisation_hub_desktop_layout.supprimer";
    const char* nameParameter = "name";
    const char* text = "ui.notarisation_hub_desktop_layout.les_preuves_de_ce_dossier";
    const char* cancel = "ui.notarisation_hub_desktop_layout.annuler";
    const char* confirm = "ui.notarisation_hub_desktop_layout.supprimer_2";
    int width = 420;
};

// The confirmation before a folder is deleted.
class DeleteFolderDialog : public QFrame {
    Q_OBJECT

public:
    using Texts = DeleteFolderTexts;

    DeleteFolderDialog(const framework::Localisation& localisation, const QString& folderName,
                       Texts texts = {}, QWidget* parent = nullptr);

    // True only for the delete button; a cancel or a tap outside is no.
    static QCoro::Task<bool> ask(QWidget& host, const framework::Localisation& localisation,
                                 const QString& folderName, Texts texts = {});
};

} // namespace quorvantis::notarisation
