#pragma once

#include "localisation/localisation.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <functional>

namespace quorvantis::shell {

// Shown when the installed build is older than the minimum: a button to the update link, or a note that
// no link is configured.
class ForceUpdateScreen : public QWidget {
public:
    // Opens an address in the external browser; false when the platform could not.
    using Launch = std::function<QCoro::Task<bool>(QString url)>;

    ForceUpdateScreen(const framework::Localisation& localisation, const QString& updateUrl, Launch launch,
                      QWidget* parent = nullptr);

    // Opens only a well-formed https address; anything else is refused and logged.
    static QCoro::Task<> openUpdateLink(QString link, Launch launch);

private:
    Launch m_launch;
};

} // namespace quorvantis::shell
