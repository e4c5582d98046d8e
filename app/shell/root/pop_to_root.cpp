/*
 * Looks up the application root above the given widget and passes the pop to its navigator,
 * throwing when either of them is missing.
 */
#include "shell/root/pop_to_root.h"

#include "errors/app_exception.h"
#include "shell/root/app_root.h"

namespace quorvantis::shell {

void popToRoot(const QWidget& context) {
    AppRoot* root = AppRoot::of(&context);
    if (root == nullptr || root->navigator() == nullptr) {
        throw framework::AppException(
            QStringLiteral("Aucune racine d'application pour revenir à l'accueil."));
    }
    root->navigator()->popToRoot();
}

} // namespace quorvantis::shell
