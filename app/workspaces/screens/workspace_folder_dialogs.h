#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace quorvantis::framework::state {
class ProviderContainer;
}

namespace quorvantis::workspaces {

// The shared vault's folder dialogs and what their confirming buttons do: create a folder in the open
// one, rename or recolour a folder, delete it after a confirmation. Every outcome is reported over host
// in a snack bar; the vault stays shown.
class WorkspaceFolderDialogs {
public:
    struct Context {
        framework::state::ProviderContainer& container;
        // The vault screen; the dialogs open over its window and report only while it is shown.
        QPointer<QWidget> host;
        // The vault's layout: a bottom sheet for the options on the narrow one, a card on the desktop.
        bool desktop = false;
    };

    static constexpr char kDefaultColorHex[] = "#557A61";

    // Rename or delete; shownName is the decrypted name or the placeholder, colorHex the stored text.
    static QCoro::Task<> showFolderOptions(Context context, QString folderId, QString shownName,
                                           QString colorHex);
    static QCoro::Task<> showConfigureFolderDialog(Context context, QString folderId, QString shownName,
                                                   QString colorHex);
    // The new folder's parent is the open folder at the moment of the press.
    static QCoro::Task<> showCreateFolderDialog(Context context);
};

} // namespace quorvantis::workspaces
