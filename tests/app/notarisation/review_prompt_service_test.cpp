/*
 * Drives ReviewPromptService with an in-memory box, a clock held by the test and a counting store
 * prompt. Registering an anchoring raises the stored count, decides from the count and the last
 * prompt date whether to ask, and stores the new date when a prompt is due. The rule is also
 * tested alone as a static function, with no box or clock. Count and date live in the box as text,
 * so the tests seed and read them there, as a later run of the program would.
 */
#include "await_task.h"
#include "in_memory_secure_box_store.h"
#include "notarisation/services/review_prompt_service.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

using quorvantis::notarisation::ReviewPromptService;
using quorvantis::testing::awaitTask;
using quorvantis::testing::InMemorySecureBoxStore;

namespace {
namespace QV_UNIT_ID {

// A fixed start makes the day sums and the expected date texts the same on every run.
const QDateTime kStart(QDate(2026, 3, 1), QTime(9, 30));

// A box, a clock the test sets and a store prompt that counts what it was asked.
class ReviewPromptServiceTest : public ::testing::Test {
protected:
    std::shared_ptr<InMemorySecureBoxStore> box = std::make_shared<InMemorySecureBoxStore>();
    // The service reads this through a callback, so moving it also changes the time for a service
    // already built.
    QDateTime now = kStart;
    int availabilityChecks = 0;
    int requests = 0;
    QStringList console;

    // The callbacks point at the fixture, so the service must not outlive the test. The box is the
    // one held at the moment of the call: a test that replaces box has to do so before calling
    // this.
    ReviewPromptService service(bool available = true) {
        ReviewPromptService::StoreReview review{[this, available]() -> QCoro::Task<bool> {
                                                    ++availabilityChecks;
                                                    co_return available;
                                                },
                                                [this]() -> QCoro::Task<> {
                                                    ++requests;
                                                    co_return;
                                                }};
        return ReviewPromptService(
            box, review, [this] { return now; }, [this](const QString& line) { console.append(line); });
    }
    QString stored(const char* key) const { return box->value(QString::fromLatin1(key)); }
};

// The count and the interval must both agree: the fourth is refused even 400 days after the last
// prompt, and the tenth is refused one day after it. The interval's bound is inclusive, so exactly
// limit seconds is enough and limit - 1 is not.
TEST(ReviewPromptRule, AsksAtTheFirstThirdAndTenthAnchoringAtMostOnceIn120Days) {
    const QDateTime now(QDate(2027, 1, 1), QTime(12, 0));
    // Taken from the service, so the two rows at the boundary move with the constant; the rows
    // given in days do not.
    const qint64 limit = ReviewPromptService::kMinimumIntervalSeconds;
    struct Case {
        const char* name;
        int count;
        std::optional<QDateTime> last;
        bool asks;
    } cases[] = {
        {"the first, never asked", 1, std::nullopt, true},
        {"the second", 2, std::nullopt, false},
        {"the third, never asked", 3, std::nullopt, true},
        {"the third, asked a second short of 120 days ago", 3, now.addSecs(-(limit - 1)), false},
        {"the third, asked exactly 120 days ago", 3, now.addSecs(-limit), true},
        {"the fourth, long after", 4, now.addDays(-400), false},
        {"the tenth, asked 200 days ago", 10, now.addDays(-200), true},
        {"the tenth, asked yesterday", 10, now.addDays(-1), false},
        {"the eleventh", 11, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReviewPromptService::shouldAskForReview(c.count, c.last, now), c.asks);
    }
}

TEST_F(ReviewPromptServiceTest, CountsEveryAnchoringAndAsksAtOneThreeAndTenWhen120DaysHavePassed) {
    // One anchoring every 30 days: the third comes 60 days after the first prompt, the tenth 270 days.
    ReviewPromptService prompts = service();
    std::vector<int> askedAt;
    for (int anchoring = 1; anchoring <= 12; ++anchoring) {
        const int before = requests;
        awaitTask(prompts.registerAnchoringForReview());
        if (requests > before) {
            askedAt.push_back(anchoring);
        }
        EXPECT_EQ(stored(ReviewPromptService::kAnchoredCountKey), QString::number(anchoring));
        // Moved after the checks, so anchoring n happens (n - 1) * 30 days after kStart, which
        // puts the tenth at day 270.
        now = now.addDays(30);
    }
    // The third is missing because only 60 of the 120 days have passed since the first prompt.
    EXPECT_EQ(askedAt, (std::vector<int>{1, 10}));
    // The date is still that of the tenth anchoring: the eleventh and twelfth asked nothing and
    // must leave it alone.
    EXPECT_EQ(stored(ReviewPromptService::kLastPromptKey),
              kStart.addDays(9 * 30).toString(Qt::ISODateWithMs));
    EXPECT_TRUE(console.isEmpty()) << console.join('\n').toStdString();
}

// Stored text that cannot be read counts as absent: "beaucoup" starts again at 1, and "hier" means
// never asked, so the third anchoring asks.
TEST_F(ReviewPromptServiceTest, ReadsWhatAnEarlierRunStored) {
    struct Case {
        const char* name;
        std::optional<QString> count;
        std::optional<QString> last;
        QString countAfter;
        bool asks;
    } cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, "1", true},
        {"a count that is no number", QStringLiteral("beaucoup"), std::nullopt, "1", true},
        {"two, asked 121 days ago", QStringLiteral("2"), kStart.addDays(-121).toString(Qt::ISODateWithMs),
         "3", true},
        {"two, asked 30 days ago", QStringLiteral("2"), kStart.addDays(-30).toString(Qt::ISODateWithMs), "3",
         false},
        {"two, a last prompt that cannot be read", QStringLiteral("2"), QStringLiteral("hier"), "3", true},
        {"nine, asked 119 days ago", QStringLiteral("9"), kStart.addDays(-119).toString(Qt::ISODateWithMs),
         "10", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new box for each row keeps the count and date of one row out of the next; the service
        // is built afterwards so that it gets this box.
        box = std::make_shared<InMemorySecureBoxStore>();
        if (c.count) {
            box->seed(QString::fromLatin1(ReviewPromptService::kAnchoredCountKey), *c.count);
        }
        if (c.last) {
            box->seed(QString::fromLatin1(ReviewPromptService::kLastPromptKey), *c.last);
        }
        requests = 0;
        ReviewPromptService prompts = service();
        awaitTask(prompts.registerAnchoringForReview());
        EXPECT_EQ(stored(ReviewPromptService::kAnchoredCountKey), c.countAfter);
        EXPECT_EQ(requests, c.asks ? 1 : 0);
        // When a prompt is due the date becomes the clock's time, still kStart here; otherwise the
        // seeded text must remain exactly as it was.
        EXPECT_EQ(stored(ReviewPromptService::kLastPromptKey),
                  c.asks ? kStart.toString(Qt::ISODateWithMs) : c.last.value_or(QString()));
    }
}

// The first anchoring is due for a prompt, so its date is stored although no store can show one. A
// missing store is not a failure and prints nothing.
TEST_F(ReviewPromptServiceTest, WithoutAStoreTheCountersStillCountAndNothingIsRequested) {
    ReviewPromptService prompts(
        box, ReviewPromptService::StoreReview::unavailable(), [this] { return now; },
        [this](const QString& line) { console.append(line); });
    awaitTask(prompts.registerAnchoringForReview());
    awaitTask(prompts.registerAnchoringForReview());
    EXPECT_EQ(stored(ReviewPromptService::kAnchoredCountKey), "2");
    EXPECT_EQ(stored(ReviewPromptService::kLastPromptKey), kStart.toString(Qt::ISODateWithMs));
    EXPECT_TRUE(console.isEmpty());
}

// A failed write shows up as a single console line that ends with the error's text, and the store
// is then neither checked nor asked.
TEST_F(ReviewPromptServiceTest, AFailureIsOnlyPrinted) {
    box->failWrites = true;
    ReviewPromptService prompts = service();
    awaitTask(prompts.registerAnchoringForReview());
    EXPECT_EQ(console, QStringList{"[REVIEW] Fenêtre d'avis indisponible : box write failed"});
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(availabilityChecks, 0);
}

} // namespace QV_UNIT_ID
} // namespace
