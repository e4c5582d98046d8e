#pragma once

#include "notarisation/hub/folder_name_dialog.h"
#include "notarisation/hub/hub_folder_actions.h"
#include "notarisation/models/local_directory.h"

#include <QColor>
#include <QString>
#include <vector>

class QLabel;
class QListView;
class QPushButton;
class QToolButton;
class QWidget;

namespace quorvantis::framework {
class Localisation;
}
namespace quorvantis::notarisation {
class HubProofModel;
class NotarisationHubState;
} // namespace quorvantis::notarisation

// The pieces and folder dialogs both explorer layouts are built from, so the two stay alike.
namespace quorvantis::notarisation::hub_layout_parts {

// A list of model's proofs with no frame and no selection, scrolled by the pixel, a hand over its rows;
// the caller gives it its delegate.
QListView* proofList(const QString& objectName, HubProofModel& model, bool scrollBarAlwaysShown);
// A page that only turns the gold progress indicator in its middle.
QWidget* loadingPage(const QString& objectName);
// The large centred glyph of an empty state.
QLabel* emptyStateIcon(const QString& objectName, const QString& glyph, int pixelSize, const QColor& colour);
// A grey centred text that wraps.
QLabel* mutedText(const QString& objectName, const QString& text);
// The five category chips, named prefix + the category; a tap chooses the category.
std::vector<QPushButton*> categoryChips(const framework::Localisation& localisation,
                                        NotarisationHubState& state, const QString& prefix);
// The "+" button that opens the new-folder dialog, side pixels square, drawn by styleSheet.
QToolButton* newFolderButton(const QString& objectName, const QString& tooltip, int side,
                             const QString& styleSheet);

// The new-folder dialog: the folder is made in the open folder, while host is still shown.
FolderNameDialog* newFolderDialog(const QWidget& host, const framework::Localisation& localisation,
                                  NotarisationHubState& state, const FolderNameDialog::Texts& texts,
                                  HexLetters letters, FolderNameDialog::Closing closing,
                                  HubFolderActions::IdPrecision precision);
// The dialog that renames and recolours folder, while host is still shown; it closes after the save.
FolderNameDialog* folderNameDialog(const QWidget& host, const framework::Localisation& localisation,
                                   NotarisationHubState& state, const LocalDirectory& folder,
                                   const FolderNameDialog::Texts& texts);

} // namespace quorvantis::notarisation::hub_layout_parts
