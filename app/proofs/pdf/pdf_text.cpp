/*
 * Turns a plain string into a PdfParagraph, giving each span a face and a fallback face. Text
 * without Arabic becomes a single span. Text with Arabic is cut by pdfTextRuns: a pattern finds
 * the Latin stretches, splitBracketRuns takes the lone brackets out of them, and addRun joins
 * neighbours of the same kind. Nothing is kept between calls except the compiled patterns.
 */
#include "proofs/pdf/pdf_text.h"

#include "proofs/pdf/pdf_theme.h"

#include <QRegularExpression>

namespace quorvantis::proofs {

namespace {

// Latin runs are isolated left to right inside the right-to-left paragraph.
constexpr char16_t kLeftToRightIsolate = 0x2066;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

// A match begins at a letter or digit, with one opening bracket before it if there is one, then
// runs greedily over anything but Arabic to the last letter, digit, closing bracket or percent
// sign. In "abc 12% - " before an Arabic word the match is "abc 12%"; the dash and spaces stay
// outside.
const QRegularExpression& latinSpanPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("[(\\[]?[A-Za-z0-9\\x{00C0}-\\x{024F}\\x{0370}-\\x{052F}]"
                       "(?:[^\\x{0600}-\\x{08FF}\\x{FB50}-\\x{FEFF}]*[A-Za-z0-9\\x{00C0}-\\x{024F}\\x{0370}-"
                       "\\x{052F})\\]%])?"));
    return pattern;
}

const QRegularExpression& latinLetterPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("[A-Za-z0-9\\x{00C0}-\\x{024F}\\x{0370}-\\x{052F}]"));
    return pattern;
}

// One such code unit is enough for buildPdfText to set the whole paragraph right to left, whatever
// the document's language.
bool containsArabic(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return isArabicCodeUnit(c.unicode()); });
}

// A Latin run without any letter or digit is demoted to neutral before the merge, so leftovers of
// a bracket split join their neighbours. "a) %" ends as "a" and the single neutral run ") %".
void addRun(std::vector<PdfTextRun>& runs, PdfTextRun::Kind kind, const QString& text) {
    if (text.isEmpty()) {
        return;
    }
    if (kind == PdfTextRun::Kind::latin && !text.contains(latinLetterPattern())) {
        kind = PdfTextRun::Kind::neutral;
    }
    if (!runs.empty() && runs.back().kind == kind) {
        runs.back().text += text;
        return;
    }
    runs.push_back({kind, text});
}

// Both ends of a range are included. Surrogates lie in none of them, so a character beyond U+FFFF
// loses both of its halves and never leaves one behind.
bool isSupported(char16_t unit) {
    struct Range {
        char16_t first;
        char16_t last;
    };
    static constexpr Range kSupported[] = {
        {0x0009, 0x000A}, {0x0020, 0x007E}, {0x00A0, 0x036F}, {0x0370, 0x052F},
        {0x0600, 0x06FF}, {0x0750, 0x077F}, {0x08A0, 0x08FF}, {0x1E00, 0x1EFF},
        {0x2000, 0x206F}, {0x20A0, 0x20CF}, {0xFB50, 0xFDFF}, {0xFE70, 0xFEFF},
    };
    return std::any_of(std::begin(kSupported), std::end(kSupported),
                       [unit](const Range& range) { return unit >= range.first && unit <= range.last; });
}

bool isArabicDiacritic(char16_t unit) {
    return (unit >= 0x064B && unit <= 0x065F) || unit == 0x0670;
}

PdfSpan spanIn(const QString& text, const PdfTextStyle& style, const PdfFont& font, const PdfFont& fallback) {
    return {text, style.withFont(font), fallback};
}

} // namespace

// These are the ranges that latinSpanPattern excludes, so a Latin match never crosses a unit
// counted here; the two must change together.
bool isArabicCodeUnit(char16_t unit) {
    return (unit >= 0x0600 && unit <= 0x08FF) || (unit >= 0xFB50 && unit <= 0xFEFF);
}

// Cuts at one unpaired bracket and calls itself on the text left and right of it, which is shorter
// each time. "a(b)c)d" gives "a(b)c", the lone ")" and "d". A closer must match the innermost open
// bracket in shape, so "(a]" falls into three pieces with both brackets alone. Empty text gives
// one balanced empty piece.
std::vector<BracketPiece> splitBracketRuns(const QString& text) {
    std::vector<qsizetype> openers;
    qsizetype split = -1;
    for (qsizetype i = 0; i < text.size() && split < 0; ++i) {
        const QChar c = text.at(i);
        if (c == u'(' || c == u'[') {
            openers.push_back(i);
        } else if (c == u')' || c == u']') {
            const QChar opener = c == u')' ? u'(' : u'[';
            if (!openers.empty() && text.at(openers.back()) == opener) {
                openers.pop_back();
            } else {
                split = i;
            }
        }
    }
    // No closer was out of place, but an opener was never closed. Taking the innermost one leaves
    // the outer ones in the left part, where the recursion finds them.
    if (split < 0 && !openers.empty()) {
        split = openers.back();
    }
    if (split < 0) {
        return {{true, text}};
    }
    std::vector<BracketPiece> pieces;
    if (split > 0) {
        pieces = splitBracketRuns(text.left(split));
    }
    pieces.push_back({false, text.mid(split, 1)});
    if (split + 1 < text.size()) {
        const auto after = splitBracketRuns(text.mid(split + 1));
        pieces.insert(pieces.end(), after.begin(), after.end());
    }
    return pieces;
}

// Every character goes through addRun once and in order, so the runs joined together give the text
// back.
std::vector<PdfTextRun> pdfTextRuns(const QString& text) {
    std::vector<PdfTextRun> runs;
    qsizetype end = 0;
    for (auto matches = latinSpanPattern().globalMatch(text); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        addRun(runs, PdfTextRun::Kind::neutral, text.mid(end, match.capturedStart() - end));
        for (const BracketPiece& piece : splitBracketRuns(match.captured())) {
            if (!piece.balanced) {
                addRun(runs, PdfTextRun::Kind::neutral, piece.text);
                continue;
            }
            // Spaces at the edges of a piece go to the neutral runs, so that they follow the
            // paragraph's order instead of being isolated with the Latin word. "a) b" becomes "a",
            // ") " and "b".
            const QString core = piece.text.trimmed();
            if (core.isEmpty()) {
                addRun(runs, PdfTextRun::Kind::neutral, piece.text);
                continue;
            }
            const qsizetype leading = piece.text.indexOf(core);
            addRun(runs, PdfTextRun::Kind::neutral, piece.text.left(leading));
            addRun(runs, PdfTextRun::Kind::latin, core);
            addRun(runs, PdfTextRun::Kind::neutral, piece.text.mid(leading + core.size()));
        }
        end = match.capturedEnd();
    }
    addRun(runs, PdfTextRun::Kind::neutral, text.mid(end));
    return runs;
}

QString stripArabicDiacritics(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (isSupported(c.unicode()) && !isArabicDiacritic(c.unicode())) {
            kept += c;
        }
    }
    return kept;
}

// An Arabic document sets Latin-only text at the right edge but keeps its direction left to right;
// only text holding Arabic changes the direction.
PdfParagraph buildPdfText(const PdfContext& context, const QString& text, const PdfTextStyle& style) {
    const bool arabicDocument = context.language() == QLatin1String("ar");
    PdfParagraph paragraph;
    if (!containsArabic(text)) {
        if (!arabicDocument) {
            paragraph.spans = {{text, style, pdfFontFallback(context).front()}};
            return paragraph;
        }
        paragraph.spans = {spanIn(text, style, pdfLatinFontFor(context, style), context.arabicRegular)};
        // Without AlignAbsolute, right would be read relative to the paragraph's direction.
        paragraph.alignment = Qt::AlignRight | Qt::AlignAbsolute;
        return paragraph;
    }
    // The style's own face only decides the weight here. Both scripts then take their face from
    // the context, so a style in neither bold face gets the regular pair.
    const bool bold = isPdfBoldStyle(context, style);
    const PdfFont& latin = bold ? context.latinBold : context.latinRegular;
    const PdfFont& arabic = bold ? context.arabicBold : context.arabicRegular;
    // The isolates become part of the span's text, so each Latin run is two code units longer than
    // in the input.
    for (const PdfTextRun& run : pdfTextRuns(text)) {
        // QTextLayout mirrors the brackets of right-to-left runs itself; swapping them here too would
        // show them turned twice.
        paragraph.spans.push_back(
            run.kind == PdfTextRun::Kind::latin
                ? spanIn(QChar(kLeftToRightIsolate) + run.text + QChar(kPopDirectionalIsolate), style, latin,
                         context.arabicRegular)
                : spanIn(run.text, style, arabic, context.latinRegular));
    }
    paragraph.direction = Qt::RightToLeft;
    return paragraph;
}

} // namespace quorvantis::proofs
