#pragma once

#include "notarisation/models/local_directory.h"
#include "widgets/long_press_frame.h"

#include <functional>

class QAction;
class QToolButton;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::notarisation {

// One folder among the explorer's folders: its icon in the folder's colour and its name. A tap opens it.
// The narrow layout's card has a menu (rename, move, delete); the desktop tile a "more" button. The dated
// card (the shared vault's narrow layout) stacks the icon and "more" over the name and a date, and a
// long press on it asks for the options as "more" does.
class HubFolderTile : public framework::LongPressFrame {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> open;
        // Narrow layout: the menu's three entries.
        std::function<void()> rename;
        std::function<void()> move;
        std::function<void()> remove;
        // Desktop layout and dated card: the options.
        std::function<void()> more;
    };
    enum class Form { card, desktop, datedCard };

    // What a tile shows of a folder.
    struct Shown {
        QString id;
        QString name;
        QString colorHex;
        // The dated card's line under the name; empty for none.
        QString date;

        bool operator==(const Shown&) const = default;
    };

    HubFolderTile(const framework::Localisation& localisation, const LocalDirectory& folder, Form form,
                  Actions actions, QWidget* parent = nullptr);
    HubFolderTile(const framework::Localisation& localisation, const Shown& folder, const QString& objectName,
                  Form form, Actions actions, QWidget* parent = nullptr);

    const QString& folderId() const { return m_folderId; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* menuButton(const framework::Localisation& localisation, Form form);

    QString m_folderId;
    Actions m_actions;
    // A held press that asked for the options does not open the folder when it ends.
    bool m_heldOpenedOptions = false;
};

} // namespace quorvantis::notarisation
