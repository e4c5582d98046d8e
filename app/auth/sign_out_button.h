#pragma once

#include "widgets/app_button.h"

namespace quorvantis::framework {
class Localisation;
namespace state {
class ProviderContainer;
}
} // namespace quorvantis::framework

namespace quorvantis::auth {

// The way out of a screen that cannot go on (a check that cannot run, offline for one): signs the user out
// through the auth controller, after which the start-screen gate shows the login screen.
class SignOutButton : public framework::AppButton {
    Q_OBJECT

public:
    SignOutButton(const QString& objectName, framework::state::ProviderContainer& container,
                  const framework::Localisation& localisation, QWidget* parent = nullptr);
};

} // namespace quorvantis::auth
