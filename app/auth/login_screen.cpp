#include "login_screen.h"

#include "localisation/localisation_provider.h"

namespace quorvantis::auth {

LoginScreen::LoginScreen(framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_ref(container)
    , m_localisation(*container.read(framework::localisationProvider)) {
    setObjectName(QStringLiteral("loginScreen"));
}

} // namespace quorvantis::auth
