#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace quorvantis::testing {

// The process's time zone, for as long as the object lives.
class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* zone)
        : m_previous(qgetenv("TZ"))
        , m_had(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneScope() {
        if (m_had) {
            qputenv("TZ", m_previous);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }

private:
    QByteArray m_previous;
    bool m_had;
};

} // namespace quorvantis::testing
