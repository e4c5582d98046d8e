#pragma once

#include "hosted/hosted_user.h"
#include "state/async_value.h"

#include <QStackedWidget>
#include <optional>

class QLabel;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::dashboards {

// What a home shows for the signed-in user's value: a centred progress indicator while it loads, the
// layout's error text after a failure, "home.not_logged_in" when nobody is signed in, else content.
class HomeUserStates : public QStackedWidget {
    Q_OBJECT

public:
    HomeUserStates(const framework::Localisation& localisation, const char* errorKey, QWidget* content,
                   QWidget* parent = nullptr);

    // Whether content is shown.
    bool showUser(const framework::state::AsyncValue<std::optional<framework::HostedUser>>& user);

private:
    // The failure as the user reads it.
    QString errorText(const std::exception_ptr& error) const;

    const framework::Localisation& m_localisation;
    const char* m_errorKey;
    QWidget* m_progress;
    QLabel* m_message;
    QWidget* m_content;
};

} // namespace quorvantis::dashboards
