/*
 * Builds a complete PDF 1.4 file in memory, without a PDF library. build asks pdfObjects for the
 * body of each object, and pdfObjects calls pageContent once per entry of kPages for that page's
 * text stream. On its way into a stream, text passes through nextCodePoint, winAnsi and literal,
 * which turn UTF-8 into escaped single-byte strings. build then numbers the objects by their
 * position in the vector and notes their byte offsets for the cross-reference table. The
 * references written inside the objects rest on that same order, so adding or moving an object
 * means renumbering them.
 */
#include "timestamp_certificate_pdf.h"

#include <cstdio>
#include <sstream>

namespace quorvantis::backend {

namespace {

// One page's texts; the values follow the labels.
struct PageTexts {
    // kPages fills these fields by position and they all have the same type, so two swapped texts
    // would still compile. authority, date and serial end in a space because their value follows
    // on the same line; the values of stampedDigest, stampedJson and fingerprint go on the next
    // line.
    const char* title;
    const char* authority;
    const char* date;
    const char* serial;
    const char* stampedDigest;
    const char* stampedJson;
    const char* verifyDigest;
    const char* fingerprint;
};

// The standard fonts of a PDF reader cover Latin script only: one page per such language.
constexpr PageTexts kPages[] = {
    {"Certificat d'horodatage RFC 3161",
     "Autorité : ", "Date (UTC) : ", "Numéro de série : ", "Empreinte horodatée par le jeton (SHA-256) :",
     "C'est le SHA-256 du JSON compact suivant, formé des valeurs de la preuve :",
     "openssl ts -verify -digest prend cette valeur.", "Empreinte de l'archive chiffrée (fileHash) :"},
    {"RFC 3161 timestamp certificate",
     "Authority: ", "Date (UTC): ", "Serial number: ", "Digest stamped by the token (SHA-256):",
     "It is the SHA-256 of the following compact JSON, made of the proof's values:",
     "openssl ts -verify -digest takes this value.", "Fingerprint of the encrypted archive (fileHash):"},
    {"Certificado de sellado de tiempo RFC 3161",
     "Autoridad: ", "Fecha (UTC): ", "Número de serie: ", "Huella sellada por el token (SHA-256):",
     "Es el SHA-256 del siguiente JSON compacto, formado por los valores de la prueba:",
     "openssl ts -verify -digest toma este valor.", "Huella del archivo cifrado (fileHash):"},
    {"Certificado de carimbo de tempo RFC 3161",
     "Autoridade: ", "Data (UTC): ", "Número de série: ", "Impressão carimbada pelo token (SHA-256):",
     "É o SHA-256 do seguinte JSON compacto, formado pelos valores da prova:",
     "openssl ts -verify -digest recebe este valor.", "Impressão do arquivo cifrado (fileHash):"},
};

// Shows the keys of the stamped JSON without their values, except v, which is 1. It is the same on
// each page, so it stays out of PageTexts.
constexpr char kStampedJsonShape[] = R"({"fileHash","pqcAlgorithm","publicKey","signature","v":1})";

// The next code point of UTF-8 text; a malformed byte reads as U+FFFD.
char32_t nextCodePoint(const std::string& text, std::size_t& at) {
    // The cast matters where char is signed: 0xC3 would otherwise come out negative and fail the
    // shifts and comparisons below.
    const auto byte = [&](std::size_t i) {
        return static_cast<unsigned char>(text[i]);
    };
    const unsigned char lead = byte(at);
    // The high bits of the lead byte give the length of the sequence: 110 means two bytes, 1110
    // three and 11110 four. A continuation byte in the lead position gives 0.
    const int length = lead < 0x80         ? 1
                       : (lead >> 5) == 6  ? 2
                       : (lead >> 4) == 14 ? 3
                       : (lead >> 3) == 30 ? 4
                                           : 0;
    // A sequence cut off by the end of the text is caught here, before any read past it. Moving on
    // by a single byte ensures progress and lets the next byte be tried as a lead.
    if (length == 0 || at + length > text.size()) {
        ++at;
        return U'\uFFFD';
    }
    // The mask drops the length bits of the lead. For é, bytes C3 A9, 0xC3 & 0x1f is 3, and the
    // loop makes it (3 << 6) | 0x29 = 0xE9.
    char32_t code = length == 1 ? lead : lead & (0x7f >> length);
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80) {
            ++at;
            return U'\uFFFD';
        }
        code = (code << 6) | (byte(at + i) & 0x3f);
    }
    at += length;
    return code;
}

// The WinAnsiEncoding byte of a code point, '?' for one the encoding lacks.
unsigned char winAnsi(char32_t code) {
    // In these two ranges WinAnsiEncoding has the same numbers as Unicode, so the code point is
    // the byte. Control characters fall outside them and end as '?', which keeps a line break in a
    // value from reaching the stream.
    if ((code >= 0x20 && code < 0x7f) || (code >= 0xa0 && code <= 0xff)) {
        return static_cast<unsigned char>(code);
    }
    switch (code) {
    case U'\u2013':
        return 0x96;
    case U'\u2014':
        return 0x97;
    case U'\u2019':
        return 0x92;
    case U'\u2026':
        return 0x85;
    case U'\u20ac':
        return 0x80;
    default:
        return '?';
    }
}

// A PDF literal string of UTF-8 text in WinAnsiEncoding: the three special characters escaped, bytes
// above ASCII as octal escapes so the content stream stays ASCII.
std::string literal(const std::string& text) {
    std::string out = "(";
    // nextCodePoint moves at forward itself, by one to four bytes, so the loop has no step of its
    // own.
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char c = winAnsi(nextCodePoint(text, at));
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Room for a backslash, three octal digits and the terminating zero. A byte never
            // needs more digits, as 255 is 377 in octal; é becomes \351.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\%03o", c);
            out += escaped;
        }
    }
    return out + ")";
}

std::string hex(const std::array<std::uint8_t, 32>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string pageContent(const PageTexts& texts, const TimestampCertificatePdf::Facts& facts) {
    // One entry per printed line, an empty one leaving a blank line. The digest is printed as 64
    // hex digits, the form the openssl option named below it takes.
    const std::string lines[] = {texts.title,
                                 "",
                                 texts.authority + facts.provider,
                                 texts.date + facts.timestampedAt,
                                 texts.serial + facts.serialHex,
                                 "",
                                 texts.stampedDigest,
                                 hex(facts.stampedDigest),
                                 texts.stampedJson,
                                 kStampedJsonShape,
                                 texts.verifyDigest,
                                 "",
                                 texts.fingerprint,
                                 facts.fingerprint};
    std::ostringstream content;
    // Sets Helvetica at 11 points with 16 points between lines, starting 56 points from the left
    // and 780 from the bottom. The 14 lines therefore end at 780 - 13 * 16 = 572, well within the
    // page height of 842.
    content << "BT\n/F1 11 Tf\n16 TL\n56 780 Td\n";
    for (const auto& line : lines) {
        content << literal(line) << " Tj T*\n";
    }
    content << "ET\n";
    return content.str();
}

// Catalog, page tree and font first, then each page and its content.
std::vector<std::string> pdfObjects(const TimestampCertificatePdf::Facts& facts) {
    constexpr std::size_t pageCount = std::size(kPages);
    std::string kids;
    for (std::size_t page = 0; page < pageCount; ++page) {
        // Objects 1 to 3 are the catalog, the page tree and the font, so page n is object 4 + 2n
        // and its content 5 + 2n. Four pages give the kids 4, 6, 8 and 10.
        kids += (page == 0 ? "" : " ") + std::to_string(4 + 2 * page) + " 0 R";
    }
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageCount) + " >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    };
    for (std::size_t page = 0; page < pageCount; ++page) {
        const std::string content = pageContent(kPages[page], facts);
        objects.push_back(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R "
            ">> >> /Contents " +
            std::to_string(5 + 2 * page) + " 0 R >>");
        // Length counts the bytes of the content alone, which already ends in a line break, so
        // endstream starts on its own line.
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                          "endstream");
    }
    return objects;
}

} // namespace

std::vector<std::uint8_t> TimestampCertificatePdf::build(const Facts& facts) {
    const std::vector<std::string> objects = pdfObjects(facts);
    // The second line is a comment of four bytes above 127, which marks the file as binary to
    // tools that might otherwise convert its line endings.
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it points at the object's number. The first one
        // is 15, the length of the header.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // The count includes entry 0, the head of the free list, which is why it is one more than the
    // number of objects: 12 for the 11 objects of four pages.
    pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        // A cross-reference entry must be exactly 20 bytes, since readers find entry n by
        // multiplication. The space before the line break makes up that length, and the last byte
        // here is for the terminating zero.
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return std::vector<std::uint8_t>(pdf.begin(), pdf.end());
}

} // namespace quorvantis::backend
