#include "../../support/python_runner.h"
#include "billing/screens/referral_outcome_message.h"
#include "format/decimal_text.h"
#include "referral_page_fixture.h"
#include "screenshot.h"

#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QTimeZone>

namespace billing = quorvantis::billing;
using billing::ReferralApplyOutcome;
using quorvantis::testing::PythonRunner;
using quorvantis::testing::saveScreenshot;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

using ReferralScreenTest = quorvantis::testing::ReferralPageFixture;

// Epoch milliseconds are the form canApplyUntil takes in these replies. A negative count gives a
// moment already past: -1 is this time yesterday, which closes the window for entering a code.
qint64 msFromNow(qint64 days) {
    return QDateTime::currentDateTimeUtc().addDays(days).toMSecsSinceEpoch();
}

TEST_F(ReferralScreenTest, ShowsLoadingThenTheStandInsOwnCode) {
    const std::string uid = signIn("ana@example.org");
    openScreen();
    // Nothing has come back before the event loop turns.
    EXPECT_EQ(shownState(), "referralLoading");
    ASSERT_TRUE(settledOn("referralContent"));
    const QString code = textOf("referralCode");
    EXPECT_EQ(code.size(), 8);
    EXPECT_EQ(textOf("referralRewarded"), texts.tr("referral.rewarded", {{"count", "0"}}));
    EXPECT_FALSE(shown("referralPending"));
    EXPECT_FALSE(shown("referralIneligible"));
    // A new account may still enter a code for seven days.
    EXPECT_TRUE(shown("referralHaveCode"));
    // QFont reports the family and pixel size that were asked for, so both checks hold even on a
    // machine that draws the label with a substitute font.
    EXPECT_EQ(part<QLabel>("referralCode")->font().family(), "JetBrains Mono");
    EXPECT_EQ(part<QLabel>("referralCode")->font().pixelSize(), 30);
}

TEST_F(ReferralScreenTest, UnavailableHasNoRetryAndAnyOtherFailureHasOne) {
    // A status of 0 means that no reply is set up for the row. The 503 shares its state with being
    // signed out, and neither offers a retry.
    const struct {
        const char* name;
        bool signedIn;
        int status;
        const char* state;
    } cases[] = {
        {"nobody signed in", false, 0, "referralUnavailable"},
        {"503", true, 503, "referralUnavailable"},
        {"500", true, 500, "referralFailed"},
        {"unreadable reply", true, 200, "referralFailed"},
    };
    bool signedIn = false;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Signs in once, at the first row that needs it, and the later rows share that session.
        // Nothing here signs out again, so a row for nobody signed in has to stay ahead of the
        // others.
        if (row.signedIn && !signedIn) {
            signIn("ben@example.org");
            signedIn = true;
        }
        if (row.status != 0) {
            // The 200 row fails through its body: a code that is the number 7 cannot be read as a
            // status. The other rows fail through their status code.
            answerNext("/referral/me", row.status, row.status == 200 ? R"({"code":7})" : R"({"error":"x"})");
        }
        openScreen();
        ASSERT_TRUE(settledOn(row.state));
        // The button may be absent or merely hidden, so the pointer is tested before the
        // visibility. isVisibleTo asks whether it would show if the screen did, which keeps the
        // check independent of the window being on display.
        EXPECT_EQ(part("referralRetry") != nullptr && part("referralRetry")->isVisibleTo(screen),
                  std::string(row.state) == "referralFailed");
    }
    // The retry fetches again, and the stand-in answers this time.
    answerNext("/referral/me", 500, R"({"error":"x"})");
    openScreen();
    ASSERT_TRUE(settledOn("referralFailed"));
    // Earlier rows have already sent requests to this path, so the click is measured as a
    // difference: exactly one more request.
    const std::size_t before = sentCount("/referral/me");
    part<QPushButton>("referralRetry")->click();
    ASSERT_TRUE(settledOn("referralContent"));
    EXPECT_EQ(sentCount("/referral/me"), before + 1);
}

TEST_F(ReferralScreenTest, TheLinesFollowTheStatus) {
    const QString unknown = texts.tr("referral.reason_unknown");
    // Each row is a whole reply with the lines it must bring out. A missing, null or true
    // freeCreditsEligible shows no ineligible line; only an explicit false does, and a reason that
    // is missing or unknown, such as "vpn", then gets the general text. The row for entering a
    // code needs a canApplyUntil that is a number and still ahead; a date written as text hides it
    // just as a past one does.
    const struct {
        const char* name;
        nlohmann::json status;
        bool pending;
        bool ineligible;
        QString reason;
        bool codeRow;
    } cases[] = {
        {"nothing set", {{"code", "ABCD2345"}}, false, false, {}, false},
        {"pending 0, rewarded 0",
         {{"code", "ABCD2345"}, {"pendingReferrals", 0}, {"rewardedReferrals", 0}},
         false,
         false,
         {},
         false},
        {"pending 3", {{"code", "ABCD2345"}, {"pendingReferrals", 3}}, true, false, {}, false},
        {"eligibility null",
         {{"code", "ABCD2345"}, {"freeCreditsEligible", nullptr}},
         false,
         false,
         {},
         false},
        {"eligible", {{"code", "ABCD2345"}, {"freeCreditsEligible", true}}, false, false, {}, false},
        {"e-mail reused",
         {{"code", "ABCD2345"}, {"freeCreditsEligible", false}, {"ineligibleReason", "email_reused"}},
         false,
         true,
         texts.tr("referral.reason_email_reused"),
         false},
        {"phone reused",
         {{"code", "ABCD2345"}, {"freeCreditsEligible", false}, {"ineligibleReason", "phone_reused"}},
         false,
         true,
         texts.tr("referral.reason_phone_reused"),
         false},
        {"disposable",
         {{"code", "ABCD2345"}, {"freeCreditsEligible", false}, {"ineligibleReason", "disposable_email"}},
         false,
         true,
         texts.tr("referral.reason_disposable_email"),
         false},
        {"another reason",
         {{"code", "ABCD2345"}, {"freeCreditsEligible", false}, {"ineligibleReason", "vpn"}},
         false,
         true,
         unknown,
         false},
        {"no reason", {{"code", "ABCD2345"}, {"freeCreditsEligible", false}}, false, true, unknown, false},
        {"until tomorrow", {{"code", "ABCD2345"}, {"canApplyUntil", msFromNow(1)}}, false, false, {}, true},
        {"until yesterday",
         {{"code", "ABCD2345"}, {"canApplyUntil", msFromNow(-1)}},
         false,
         false,
         {},
         false},
        {"until as a text", {{"code", "ABCD2345"}, {"canApplyUntil", "2099-01-01"}}, false, false, {}, false},
    };
    signIn("cid@example.org");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        statusIs(row.status);
        openScreen();
        ASSERT_TRUE(settledOn("referralContent"));
        EXPECT_EQ(textOf("referralCode"), "ABCD2345");
        // value() falls back to 0 for a row without the key, so a count left out must read the
        // same on the page as a zero that was sent.
        EXPECT_EQ(textOf("referralRewarded"),
                  texts.tr("referral.rewarded",
                           {{"count", QString::number(row.status.value("rewardedReferrals", 0))}}));
        EXPECT_EQ(shown("referralPending"), row.pending);
        // The text is read only where the line is expected. The count can be written out as 3
        // because just one row of the table sets pending.
        if (row.pending) {
            EXPECT_EQ(textOf("referralPending"), texts.tr("referral.pending", {{"count", "3"}}));
        }
        EXPECT_EQ(shown("referralIneligible"), row.ineligible);
        if (row.ineligible) {
            EXPECT_EQ(textOf("referralIneligible"),
                      texts.tr("referral.ineligible", {{"reason", row.reason}}));
        }
        EXPECT_EQ(shown("referralHaveCode"), row.codeRow);
    }
}

// ICU through Python picks each language's own pattern for the skeleton, independently of the client.
constexpr const char* kSkeletonReference = R"(
import icu, json, sys
cases = json.load(sys.stdin)
out = []
for case in cases:
    locale = icu.Locale(case["locale"])
    pattern = icu.DateTimePatternGenerator.createInstance(locale).getBestPattern("yMMMd")
    f = icu.SimpleDateFormat(pattern, locale)
    f.setTimeZone(icu.TimeZone.createTimeZone(case["zone"]))
    out.append(f.format(case["ms"] / 1000.0))
print(json.dumps(out, ensure_ascii=False))
)";

TEST_F(ReferralScreenTest, TheLastDayIsWrittenAsIcuWritesTheSkeletonInEachLanguage) {
    const auto python = PythonRunner::find({QStringLiteral("icu")});
    if (!python) {
        GTEST_SKIP() << "python3 with PyICU (python3-icu) is not installed";
    }
    // Late in the UTC day, so a zone east of it writes the next day: the date is in local time.
    const QDateTime until = QDateTime(QDate::currentDate().addDays(3), QTime(23, 30), QTimeZone::utc());
    // One request per language in the order of supportedLanguages. The answers come back as a bare
    // list and are matched by position, so this loop and the one that opens the screens must walk
    // the same list.
    QJsonArray requests;
    for (const char* language : quorvantis::framework::Localisation::supportedLanguages) {
        // The script gets this machine's zone because the page writes the date in local time. A
        // double holds the milliseconds exactly, as they stay far below 2^53; the script divides
        // them by 1000 since PyICU takes seconds.
        requests.append(QJsonObject{{"locale", language},
                                    {"zone", QString::fromUtf8(QTimeZone::systemTimeZoneId())},
                                    {"ms", double(until.toMSecsSinceEpoch())}});
    }
    const auto reference = python->run(kSkeletonReference, {}, QJsonDocument(requests).toJson());
    ASSERT_EQ(reference.exitCode, 0) << reference.err.toStdString();
    const QJsonArray expected = QJsonDocument::fromJson(reference.out).array();
    // Output that is short or not JSON stops the test here. Past the end of the array, at() gives
    // an undefined value whose text is empty, and the comparison below would then blame the page.
    ASSERT_EQ(expected.size(), qsizetype(quorvantis::framework::Localisation::supportedLanguages.size()));

    signIn("dot@example.org");
    int index = 0;
    for (const char* language : quorvantis::framework::Localisation::supportedLanguages) {
        SCOPED_TRACE(language);
        statusIs({{"code", "ABCD2345"}, {"canApplyUntil", until.toMSecsSinceEpoch()}});
        openScreen(language);
        ASSERT_TRUE(settledOn("referralContent"));
        EXPECT_EQ(
            textOf("referralApplyUntil").toStdString(),
            texts.tr("referral.apply_until", {{"date", expected.at(index++).toString()}}).toStdString());
    }
}

TEST_F(ReferralScreenTest, CopyAndShareLeaveTheirTextsOnTheClipboardWithTheToast) {
    signIn("eli@example.org");
    openScreen();
    ASSERT_TRUE(settledOn("referralContent"));
    const QString code = textOf("referralCode");
    QClipboard* clipboard = QGuiApplication::clipboard();

    // Emptied first, so that text left by an earlier test or another program cannot satisfy the
    // wait below.
    clipboard->clear();
    part<QPushButton>("referralCopy")->click();
    ASSERT_TRUE(waitUntil([&] { return clipboard->text() == code; }));
    ASSERT_NE(overlay->current(), nullptr);

    // The stand-in's status carries the address: it follows the text on a line of its own.
    clipboard->clear();
    part<QPushButton>("referralShare")->click();
    // The expected text is the translated sentence with the code filled in, one line break, and
    // the address ending in the same code.
    const QString shared =
        texts.tr("referral.share_text", {{"code", code}}) + "\nhttps://quorvantis.example/r/" + code;
    ASSERT_TRUE(waitUntil([&] { return clipboard->text() == shared; })) << clipboard->text().toStdString();
    ASSERT_NE(overlay->current(), nullptr);
    saveScreenshot(*page, QStringLiteral("referral_shared"));

    // Without an address the text is alone.
    statusIs({{"code", "WXYZ2345"}});
    // Opening the screen anew fetches the status again and so picks up the reply set just above.
    openScreen();
    ASSERT_TRUE(settledOn("referralContent"));
    clipboard->clear();
    part<QPushButton>("referralShare")->click();
    ASSERT_TRUE(waitUntil([&] {
        return clipboard->text() == texts.tr("referral.share_text", {{"code", "WXYZ2345"}});
    }));
}

TEST(ReferralOutcomeMessage, EveryOutcomeHasItsText) {
    quorvantis::framework::Localisation texts(QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                              QString());
    // The table below looks up its expected texts while it is being built, so the translations are
    // initialised before it.
    texts.initialise();
    // A granted count is written without needless decimals: 3 gives "3" and 2.5 gives "2.5". A
    // grant with -1 credits falls back to the plain text for an applied code.
    const struct {
        billing::ReferralApplyResult result;
        QString expected;
    } cases[] = {
        {{ReferralApplyOutcome::applied, true, 3}, texts.tr("referral.applied_granted", {{"count", "3"}})},
        {{ReferralApplyOutcome::applied, true, 2.5},
         texts.tr("referral.applied_granted", {{"count", "2.5"}})},
        {{ReferralApplyOutcome::applied, false, 0}, texts.tr("referral.applied")},
        {{ReferralApplyOutcome::applied, true, -1}, texts.tr("referral.applied")},
        {{ReferralApplyOutcome::invalidCode}, texts.tr("referral.error_invalid_code")},
        {{ReferralApplyOutcome::ownCode}, texts.tr("referral.error_own_code")},
        {{ReferralApplyOutcome::alreadyApplied}, texts.tr("referral.error_already_applied")},
        {{ReferralApplyOutcome::expired}, texts.tr("referral.error_expired")},
        {{ReferralApplyOutcome::affiliateAttributed}, texts.tr("referral.error_affiliate_attributed")},
        {{ReferralApplyOutcome::rateLimited}, texts.tr("referral.error_rate_limited")},
        {{ReferralApplyOutcome::unavailable}, texts.tr("referral.unavailable")},
        {{ReferralApplyOutcome::failed}, texts.tr("referral.error_failed")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.expected.toStdString());
        EXPECT_EQ(billing::referralOutcomeMessage(texts, row.result), row.expected);
    }
    // Each text its own, so no outcome borrows another's.
    QSet<QString> distinct;
    for (const auto& row : cases) {
        distinct.insert(row.expected);
    }
    // Twelve rows give eleven texts, because the row without a grant and the one with -1 credits
    // share the plain applied text. A row added with a text of its own raises this number.
    EXPECT_EQ(distinct.size(), 11);
}

TEST_F(ReferralScreenTest, Screenshots) {
    if (qEnvironmentVariable("QV_SCREENSHOT_DIR").isEmpty()) {
        GTEST_SKIP() << "QV_SCREENSHOT_DIR is not set";
    }
    signIn("fox@example.org");
    // French and Arabic give one language of each writing direction.
    for (const char* language : {"fr", "ar"}) {
        // Every optional line is switched on at once: code entry, pending count and the reason for
        // not being eligible.
        statusIs({{"code", "K7MQ2XPT"},
                  {"canApplyUntil", msFromNow(5)},
                  {"freeCreditsEligible", false},
                  {"ineligibleReason", "phone_reused"},
                  {"shareUrl", "https://quorvantis.example/r/K7MQ2XPT"},
                  {"rewardedReferrals", 2},
                  {"pendingReferrals", 1}});
        openScreen(language);
        ASSERT_TRUE(settledOn("referralContent"));
        for (const QSize size : {QSize(1280, 720), QSize(600, 900)}) {
            page->resize(size);
            saveScreenshot(*page, QStringLiteral("referral_page_%1").arg(language), size);
        }
        // Back to the wide size, so that the next language does not start from 600 by 900.
        page->resize(1280, 720);
    }
}

} // namespace QV_UNIT_ID
} // namespace
