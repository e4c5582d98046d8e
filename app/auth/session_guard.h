#pragma once

#include "auth_checker_choice.h"
#include "auth_checker_inputs.h"
#include "navigation/navigator.h"
#include "state/widget_ref.h"

#include <QObject>
#include <functional>

namespace quorvantis::auth {

// Follows the start-screen choice for the whole run, whether or not the gate is still in the navigation
// stack (the sidebar replaces it): while the choice is the unlock screen it covers every route with it
// through sessionCoverProvider, and when the choice becomes the login screen it brings the route "/" back
// as the only route.
class SessionGuard : public QObject {
public:
    // navigator gives the application's root navigator, or null while there is none.
    SessionGuard(framework::state::ProviderContainer& container,
                 std::function<framework::Navigator*()> navigator, QObject* parent = nullptr);

    AuthCheckerChoice::Screen screen() const { return m_screen; }

private:
    void follow();
    void returnToStart();

    framework::state::WidgetRef m_ref;
    std::function<framework::Navigator*()> m_navigator;
    AuthCheckerInputs m_inputs;
    AuthCheckerChoice::Screen m_screen = AuthCheckerChoice::Screen::waiting;
    bool m_covering = false;
};

} // namespace quorvantis::auth
