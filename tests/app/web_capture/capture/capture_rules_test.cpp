// The capture screen's rules that do not need a window: the address field, the password checks, the
// steps and panels by phase and the clock offset's text.
#include "web_capture/capture/capture_address.h"
#include "web_capture/capture/capture_panel.h"
#include "web_capture/capture/capture_step_state.h"
#include "web_capture/capture/finalize_password_check.h"
#include "web_capture/capture/ntp_offset_text.h"

#include <gtest/gtest.h>

namespace {
namespace QV_UNIT_ID {

using namespace quorvantis::web_capture;

TEST(CaptureAddress, PrefixesOnlyWhatLacksAnHttpOrHttpsSchemeInAnyCase) {
    struct Case {
        const char* name;
        QString typed;
        // No value means that nothing but white space was typed, so there is no text to show and
        // none to load.
        std::optional<CaptureAddress> expected;
    };
    const Case cases[] = {
        {"empty", QString(), std::nullopt},
        {"spaces only", QStringLiteral("   \t "), std::nullopt},
        {"bare host", QStringLiteral("example.com"),
         CaptureAddress{"https://example.com", "https://example.com", true}},
        {"bare host with spaces", QStringLiteral("  example.com/a "),
         CaptureAddress{"https://example.com/a", "https://example.com/a", true}},
        {"capital scheme", QStringLiteral("HTTP://x"), CaptureAddress{"HTTP://x", "HTTP://x", false}},
        {"mixed-case https with spaces", QStringLiteral(" Https://x "),
         CaptureAddress{" Https://x ", "Https://x", false}},
        {"other scheme", QStringLiteral("ftp://x"),
         CaptureAddress{"https://ftp://x", "https://ftp://x", true}},
        {"file scheme", QStringLiteral("file:///etc/passwd"),
         CaptureAddress{"https://file:///etc/passwd", "https://file:///etc/passwd", true}},
        {"a scheme's name as a host", QStringLiteral("http.example"),
         CaptureAddress{"https://http.example", "https://http.example", true}},
        // The field keeps what was typed; the load goes without the spaces.
        {"http with spaces", QStringLiteral(" http://a/ "),
         CaptureAddress{" http://a/ ", "http://a/", false}},
        {"https as typed", QStringLiteral("https://example.org/p?q=1"),
         CaptureAddress{"https://example.org/p?q=1", "https://example.org/p?q=1", false}},
        {"scheme only", QStringLiteral("http://"), CaptureAddress{"http://", "http://", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(normaliseCaptureAddress(c.typed), c.expected);
    }
}

// Both texts are trimmed first. Then missing, shorter than eight and unequal are tried in that
// order, and the first that applies gives the message: four spaces against "x" is a missing
// password, not a mismatch.
TEST(FinalizePasswordCheck, AppliesItsRulesInOrderToTheTrimmedTexts) {
    struct Case {
        const char* name;
        QString password;
        QString confirmation;
        // Null stands for acceptance, and the row's last text is then what the check must hand
        // back. Rows with a refusal leave that text empty.
        const char* refusal;
        QString accepted;
    };
    // The length is counted in UTF-16 units after trimming. Three characters outside the basic
    // plane and an "a" make 3 * 2 + 1 = 7 units and are refused; " a b c d " keeps its three inner
    // spaces and also comes to 4 + 3 = 7.
    const Case cases[] = {
        {"empty", QString(), QString(), "web_constat.finalize.password_required", {}},
        {"spaces only, confirmation differs",
         QStringLiteral("    "),
         QStringLiteral("x"),
         "web_constat.finalize.password_required",
         {}},
        {"seven between spaces",
         QStringLiteral("  abcdefg  "),
         QStringLiteral("abcdefg"),
         "web_constat.finalize.password_too_short",
         {}},
        // Too short comes before a mismatch.
        {"short and different",
         QStringLiteral("abc"),
         QStringLiteral("xyz"),
         "web_constat.finalize.password_too_short",
         {}},
        {"eight between spaces", QStringLiteral("  abcdefgh  "), QStringLiteral("abcdefgh"), nullptr,
         QStringLiteral("abcdefgh")},
        {"confirmation differs by spaces only", QStringLiteral("abcdefgh"), QStringLiteral("\tabcdefgh  "),
         nullptr, QStringLiteral("abcdefgh")},
        {"confirmation differs by case",
         QStringLiteral("abcdefgh"),
         QStringLiteral("ABCDEFGH"),
         "web_constat.finalize.password_mismatch",
         {}},
        {"confirmation empty",
         QStringLiteral("abcdefgh"),
         QString(),
         "web_constat.finalize.password_mismatch",
         {}},
        // Four characters outside the basic plane are eight UTF-16 units.
        {"eight units in four characters", QStringLiteral("\U0001F512\U0001F511\U0001F512\U0001F511"),
         QStringLiteral("\U0001F512\U0001F511\U0001F512\U0001F511"), nullptr,
         QStringLiteral("\U0001F512\U0001F511\U0001F512\U0001F511")},
        {"seven units",
         QStringLiteral("\U0001F512\U0001F511\U0001F512a"),
         QStringLiteral("\U0001F512\U0001F511\U0001F512a"),
         "web_constat.finalize.password_too_short",
         {}},
        {"inner spaces count",
         QStringLiteral(" a b c d "),
         QStringLiteral("a b c d"),
         "web_constat.finalize.password_too_short",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = FinalizePasswordCheck::check(c.password, c.confirmation);
        if (c.refusal != nullptr) {
            // The alternative is asserted before it is read, because std::get throws on the wrong
            // one. A failure here ends the test, so the rows after it do not run.
            ASSERT_TRUE(std::holds_alternative<FinalizePasswordCheck::Refused>(outcome));
            // This compares the characters of the keys, since equal literals in two places need
            // not share an address.
            EXPECT_STREQ(std::get<FinalizePasswordCheck::Refused>(outcome).messageKey, c.refusal);
        } else {
            ASSERT_TRUE(std::holds_alternative<FinalizePasswordCheck::Accepted>(outcome));
            EXPECT_EQ(std::get<FinalizePasswordCheck::Accepted>(outcome).password, c.accepted);
        }
    }
}

// Tabs and panel come from two functions that both take nothing but the phase, so a row pins down
// that they agree on it.
TEST(CaptureSteps, FollowThePhaseInTabsAndPanel) {
    using enum CaptureStepState;
    struct Case {
        WebConstatPhase phase;
        std::array<CaptureStepState, 3> tabs;
        CapturePanel panel;
    };
    // The active tab moves from left to right with the work: in navigating the first is done and
    // the second active. Two rows break the pattern: done shows the browser panel again, with no
    // tab active, and error leaves the first tab done and the others pending.
    const Case cases[] = {
        {WebConstatPhase::initial, {active, pending, pending}, CapturePanel::audit},
        {WebConstatPhase::auditing, {active, pending, pending}, CapturePanel::audit},
        {WebConstatPhase::navigating, {done, active, pending}, CapturePanel::browser},
        {WebConstatPhase::finalizing, {done, done, active}, CapturePanel::progress},
        {WebConstatPhase::done, {done, done, done}, CapturePanel::browser},
        // Also when the audit itself failed.
        {WebConstatPhase::error, {done, pending, pending}, CapturePanel::error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.phase));
        EXPECT_EQ(captureStepStates(c.phase), c.tabs);
        EXPECT_EQ(capturePanelFor(c.phase), c.panel);
    }
}

// The minus sign comes with the number itself, so a plus is the one sign to be added. Zero gets
// neither: 12 gives "+12ms", 0 gives "0ms" and -7 gives "-7ms".
TEST(NtpOffsetText, SignsOnlyPositiveOffsets) {
    const std::pair<qint64, const char*> cases[] = {
        {12, "+12ms"}, {0, "0ms"}, {-7, "-7ms"}, {1, "+1ms"}, {-1500, "-1500ms"}};
    for (const auto& [offset, text] : cases) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(ntpOffsetText(offset), QString::fromLatin1(text));
    }
}

} // namespace QV_UNIT_ID
} // namespace
