#pragma once

#include "notarisation/models/local_directory.h"

#include <QFrame>
#include <functional>

class QAction;
class QToolButton;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::notarisation {

// One folder among the explorer's folders: its icon in the folder's colour and its name. A tap opens it.
// The narrow layout's card has a menu (rename, move, delete); the desktop tile a "more" button.
class HubFolderTile : public QFrame {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> open;
        // Narrow layout: the menu's three entries.
        std::function<void()> rename;
        std::function<void()> move;
        std::function<void()> remove;
        // Desktop layout: the options dialog.
        std::function<void()> more;
    };
    enum class Form { card, desktop };

    HubFolderTile(const framework::Localisation& localisation, const LocalDirectory& folder, Form form,
                  Actions actions, QWidget* parent = nullptr);

    const QString& folderId() const { return m_folderId; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_folderId;
    Actions m_actions;
};

} // namespace quorvantis::notarisation
