#pragma once

#include <QCoroTask>
#include <QFrame>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::notarisation {

// The keys of the options' texts; the explorer's by default.
struct FolderMenuTexts {
    const char* title = "ui.notarisation_hub_desktop_layout.options_du_dossier";
    const char* rename = "ui.notarisation_hub_desktop_layout.renommer_le_dossier";
    const char* remove = "ui.notarisation_hub_desktop_layout.supprimer_le_dossier";
    const char* removeNote = "ui.notarisation_hub_desktop_layout.les_preuves_seront_deplacees_vers";
};

// The options of one folder: rename it, or delete it (the note says where its content goes). On the
// desktop a card 320 px wide under a title; on the narrow layout a sheet from the bottom with a handle.
class FolderMenuDialog : public QFrame {
    Q_OBJECT

public:
    enum class Choice { none, rename, remove };
    enum class Form { card, sheet };
    using Texts = FolderMenuTexts;

    explicit FolderMenuDialog(const framework::Localisation& localisation, Texts texts = {},
                              Form form = Form::card, QWidget* parent = nullptr);

    static constexpr int width = 320;

    // What was chosen; none after a tap outside.
    static QCoro::Task<Choice> ask(QWidget& host, const framework::Localisation& localisation,
                                   Texts texts = {});
    // The same from the bottom of host.
    static QCoro::Task<Choice> askInSheet(QWidget& host, const framework::Localisation& localisation,
                                          Texts texts);
};

} // namespace quorvantis::notarisation
