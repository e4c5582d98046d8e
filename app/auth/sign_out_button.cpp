/*
 * Starts the auth controller's sign-out on a click, without waiting for its outcome. The handler
 * holds the container by reference, so the container must outlive the button.
 */
#include "sign_out_button.h"

#include "auth_providers.h"
#include "localisation/localisation.h"
#include "state/provider_container.h"
#include "tasks/start_detached.h"

namespace quorvantis::auth {

SignOutButton::SignOutButton(const QString& objectName, framework::state::ProviderContainer& container,
                             const framework::Localisation& localisation, QWidget* parent)
    : AppButton(objectName, localisation.tr("ui.main.se_deconnecter"), Kind::outlined, parent) {
    connect(this, &QPushButton::clicked, this,
            [&container] { framework::startDetached(container.notifier(authControllerProvider).signOut()); });
}

} // namespace quorvantis::auth

#include "moc_sign_out_button.cpp"
