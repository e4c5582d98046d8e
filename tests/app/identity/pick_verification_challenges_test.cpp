/*
 * Checks the questions with which a user proves to have written the phrase down: places in the
 * phrase, each with a few words to choose from. The function draws from a generator that the
 * caller passes in, so a seed fixes the result and many seeds can be tried without chance
 * failures. The tests hold the rules that every draw must keep, then that draws repeat for one
 * seed and vary between seeds, and last what happens when the phrase has too few different words.
 */
#include "../../support/qt_printers.h"
#include "identity/services/pick_verification_challenges.h"

#include <QSet>
#include <gtest/gtest.h>

using quorvantis::identity::pickVerificationChallenges;
using quorvantis::identity::VerificationChallenge;

namespace {
namespace QV_UNIT_ID {

// Twelve words but only nine different ones, as legal, winner and thank occur twice. Candidates
// must therefore be kept apart by word and not by place.
const QString kPhrase =
    QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow");

TEST(PickVerificationChallenges, AsksThreeAscendingPlacesWithFourWordsOfThePhraseEach) {
    const QStringList words = kPhrase.split(QLatin1Char(' '));
    const QSet<QString> phraseWords(words.begin(), words.end());
    for (unsigned seed = 0; seed < 200; ++seed) {
        SCOPED_TRACE(seed);
        // A new generator for each seed, so that a failure can be repeated from the seed in the
        // trace alone.
        std::mt19937 generator(seed);
        const QList<VerificationChallenge> challenges = pickVerificationChallenges(kPhrase, generator);
        ASSERT_EQ(challenges.size(), 3);
        for (int i = 0; i < challenges.size(); ++i) {
            const VerificationChallenge& challenge = challenges.at(i);
            ASSERT_GE(challenge.position, 0);
            ASSERT_LT(challenge.position, 12);
            // Strictly ascending places also rule out asking for the same place twice.
            if (i > 0) {
                EXPECT_LT(challenges.at(i - 1).position, challenge.position) << "distinct and ascending";
            }
            // The list and the set must both have four entries, since a word offered twice would
            // shrink only the set.
            const QSet<QString> candidates(challenge.candidates.begin(), challenge.candidates.end());
            EXPECT_EQ(challenge.candidates.size(), 4);
            EXPECT_EQ(candidates.size(), 4) << "no word offered twice";
            EXPECT_TRUE(candidates.contains(words.at(challenge.position)));
            // Given a set, contains asks whether all of its members are present, so no candidate
            // may come from outside the phrase.
            EXPECT_TRUE(phraseWords.contains(candidates));
        }
    }
}

TEST(PickVerificationChallenges, TheSameSeedGivesTheSameChallengesAndSeedsVary) {
    std::mt19937 first(7);
    // A second generator is needed because drawing moves the first one on, and a second call with
    // it would give other challenges.
    std::mt19937 again(7);
    const auto challenges = pickVerificationChallenges(kPhrase, first);
    EXPECT_EQ(pickVerificationChallenges(kPhrase, again), challenges);
    QSet<QString> drawn;
    for (unsigned seed = 0; seed < 50; ++seed) {
        std::mt19937 generator(seed);
        // Flattens a draw into one text, each place followed by its words in the order offered, so
        // that two draws count as equal only if all of that agrees.
        QStringList shape;
        for (const auto& challenge : pickVerificationChallenges(kPhrase, generator)) {
            shape << QString::number(challenge.position) << challenge.candidates;
        }
        drawn.insert(shape.join(QLatin1Char(',')));
    }
    // The margin below 50 leaves room for a few seeds that happen to give the same draw.
    EXPECT_GT(drawn.size(), 40) << "positions and candidates follow the generator";
}

TEST(PickVerificationChallenges, OffersFewerWordsWhenThePhraseHoldsFewerDifferentOnes) {
    // Four candidates cannot be found here, so the list shrinks to the number of different words
    // instead of repeating one. The right word has to remain among them.
    const struct {
        const char* name;
        QString phrase;
        qsizetype candidates;
    } cases[] = {
        {"two different words",
         QStringLiteral(
             "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about"),
         2},
        {"three different words", QStringLiteral("zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo wrong vote"), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 generator(11);
        for (const VerificationChallenge& challenge : pickVerificationChallenges(c.phrase, generator)) {
            EXPECT_EQ(challenge.candidates.size(), c.candidates);
            EXPECT_TRUE(
                challenge.candidates.contains(c.phrase.split(QLatin1Char(' ')).at(challenge.position)));
        }
    }
}

} // namespace QV_UNIT_ID
} // namespace
