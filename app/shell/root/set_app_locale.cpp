#include "shell/root/set_app_locale.h"

#include "errors/app_exception.h"
#include "localisation/localisation.h"
#include "shell/root/app_root.h"

namespace quorvantis::shell {

QCoro::Task<> setAppLocale(QWidget& context, QString locale) {
    AppRoot* root = AppRoot::of(&context);
    if (root == nullptr) {
        throw framework::AppException(QStringLiteral("Aucune racine d'application pour changer de langue."));
    }
    // The language already shown: nothing is rebuilt, so the pages keep what they show.
    if (const framework::Localisation* current = framework::Localisation::of(root);
        current != nullptr && current->language() == locale) {
        co_return;
    }
    root->setLanguage(locale);
    co_return;
}

} // namespace quorvantis::shell
