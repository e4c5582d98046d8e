#pragma once

#include <QString>

namespace quorvantis::proofs {

// A stretch of a mixed-script text: Latin runs are kept left to right in a Latin face, neutral runs
// (Arabic and everything between) follow the paragraph's right-to-left order in the Arabic face.
struct PdfTextRun {
    enum class Kind { latin, neutral };
    Kind kind = Kind::neutral;
    QString text;

    bool operator==(const PdfTextRun&) const = default;
};

// A piece of splitBracketRuns: a lone bracket without its partner is not balanced.
struct BracketPiece {
    bool balanced = true;
    QString text;

    bool operator==(const BracketPiece&) const = default;
};

} // namespace quorvantis::proofs
