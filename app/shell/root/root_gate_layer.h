#pragma once

#include "navigation/navigator.h"
#include "state/widget_ref.h"

#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::shell {

class WindowDialogHold;

// Lies over the routes for the whole run and covers them with the maintenance screen while maintenance is
// on, else with the forced-update screen while an update is required, else with the session cover when
// one is set. While covered the routes are out of sight and out of reach of mouse and keyboard, the
// window's dialogs are held hidden, and nothing beneath is rebuilt: uncovering gives back the same screens
// with their state and focus.
class RootGateLayer : public QWidget {
    Q_OBJECT

public:
    RootGateLayer(framework::state::ProviderContainer& container, const framework::Localisation& localisation,
                  QWidget* parent = nullptr);

    // What the routes live in; replaced when the language changes. The layer does not delete the old one.
    void setContent(QWidget* content);
    // Builds the cover shown anew, in the current language.
    void rebuildCover();

    // The page covering the routes, or null.
    QWidget* coverPage() const { return m_coverPage; }

private:
    enum class Cover { none, maintenance, forceUpdate, session };

    void follow(bool rebuild);
    Cover wanted() const;
    QWidget* buildPage(Cover cover);
    void setCover(Cover cover);

    framework::state::WidgetRef m_ref;
    const framework::Localisation& m_localisation;
    QStackedLayout* m_stack;
    QWidget* m_coverSlot;
    WindowDialogHold* m_dialogs;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_coverPage;
    QPointer<QWidget> m_focusBeneath;
    Cover m_cover = Cover::none;
    bool m_maintenance = false;
    bool m_updateRequired = false;
    framework::Navigator::PageFactory m_sessionCover;
};

} // namespace quorvantis::shell
