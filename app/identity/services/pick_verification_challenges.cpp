/*
 * Builds a quiz on the words of a phrase: draws positions, then surrounds the right word of each
 * with other words of the phrase.
 */
#include "identity/services/pick_verification_challenges.h"

#include <algorithm>
#include <set>
#include <vector>

namespace quorvantis::identity {

namespace {

constexpr int kChallenges = 3;
constexpr qsizetype kCandidates = 4;

} // namespace

QList<VerificationChallenge> pickVerificationChallenges(const QString& phrase, std::mt19937& generator) {
    const QStringList words = phrase.split(QLatin1Char(' '));
    std::uniform_int_distribution<int> anyPosition(0, int(words.size()) - 1);
    // The set drops repeated draws and iterates in ascending order. The bound on the loop follows
    // the word count, since a two-word phrase could never yield three positions.
    std::set<int> positions;
    while (int(positions.size()) < std::min(kChallenges, int(words.size()))) {
        positions.insert(anyPosition(generator));
    }
    QList<VerificationChallenge> challenges;
    for (const int position : positions) {
        const QString& right = words.at(position);
        QStringList candidates{right};
        std::vector<QString> others(words.begin(), words.end());
        // Removes one occurrence; a repeat elsewhere is caught by the contains test. For "a b a c"
        // and right word "a", the candidates are a, b and c.
        others.erase(std::find(others.begin(), others.end(), right));
        std::shuffle(others.begin(), others.end(), generator);
        for (const QString& word : others) {
            if (candidates.size() == kCandidates) {
                break;
            }
            if (!candidates.contains(word)) {
                candidates.append(word);
            }
        }
        // Until this shuffle the right word is first.
        std::shuffle(candidates.begin(), candidates.end(), generator);
        challenges.append({position, candidates});
    }
    return challenges;
}

} // namespace quorvantis::identity
