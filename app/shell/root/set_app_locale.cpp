#include "shell/root/set_app_locale.h"

#include "errors/app_exception.h"
#include "shell/root/app_root.h"

namespace quorvantis::shell {

QCoro::Task<> setAppLocale(QWidget& context, QString locale) {
    AppRoot* root = AppRoot::of(&context);
    if (root == nullptr) {
        throw framework::AppException(QStringLiteral("Aucune racine d'application pour changer de langue."));
    }
    root->setLanguage(locale);
    co_return;
}

} // namespace quorvantis::shell
