#pragma once

#include "identity/models/verification_challenge.h"

#include <QList>
#include <QString>
#include <random>

namespace quorvantis::identity {

// Three distinct positions of the phrase in ascending order, each with four candidate words of the
// phrase itself (fewer when the phrase holds fewer different words), all drawn with generator. Not a
// secret: a general-purpose generator is enough.
QList<VerificationChallenge> pickVerificationChallenges(const QString& phrase, std::mt19937& generator);

} // namespace quorvantis::identity
