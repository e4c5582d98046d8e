/*
 * Checks that the hub turns a stored UTC time into local date and time, by switching the process's
 * time zone for each case and restoring it afterwards.
 */
#include "web_capture/hub/web_constat_display_texts.h"
#include "web_capture/models/web_constat_time.h"

#include <QByteArray>
#include <ctime>
#include <gtest/gtest.h>

using namespace quorvantis::web_capture;

namespace {
namespace QV_UNIT_ID {

// Switches the process's time zone for one test and back.
class TimeZoneTest : public ::testing::Test {
protected:
    // Runs even after a failed assertion, so later tests keep the original zone.
    void TearDown() override { use(m_saved); }
    void use(const QByteArray& zone) {
        // Null means that TZ was not set at the start.
        if (zone.isNull()) {
            qunsetenv("TZ");
        } else {
            qputenv("TZ", zone);
        }
        // Makes the C library read the changed TZ.
        tzset();
    }

private:
    QByteArray m_saved = qEnvironmentVariableIsSet("TZ") ? qgetenv("TZ") : QByteArray();
};

TEST_F(TimeZoneTest, TheHubShowsTheLocalDateOfACaptureMadeJustBeforeMidnightUtc) {
    struct Case {
        const char* zone;
        const char* time;
        const char* shown;
    };
    // Auckland is at UTC+13 here, so 23:58 becomes 12:58 in the next year. Seconds are dropped:
    // 04:04:59.999 shows as 23:04.
    const Case cases[] = {
        {"Pacific/Auckland", "2026-12-31T23:58:30.000Z", "01/01/2027 12:58"},
        {"America/New_York", "2026-12-31T23:58:30.000Z", "31/12/2026 18:58"},
        {"America/New_York", "2026-03-05T04:04:59.999Z", "04/03/2026 23:04"},
        {"UTC", "2026-03-05T09:04:07.000Z", "05/03/2026 09:04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.time);
        use(c.zone);
        EXPECT_EQ(hubDateText(*parseWebConstatTime(QString::fromLatin1(c.time))),
                  QString::fromLatin1(c.shown));
    }
}

} // namespace QV_UNIT_ID
} // namespace
