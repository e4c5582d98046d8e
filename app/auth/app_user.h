#pragma once

#include "hosted/hosted_user.h"

#include <QString>

namespace quorvantis::auth {

// The signed-in user as the auth controller holds it: the hosted authentication's user id, nothing more.
struct AppUser {
    QString uid;

    static AppUser fromHostedUser(const framework::HostedUser& user) { return AppUser{user.uid}; }
    bool operator==(const AppUser&) const = default;
};

} // namespace quorvantis::auth
