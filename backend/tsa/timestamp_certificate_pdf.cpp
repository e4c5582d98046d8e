#include "timestamp_certificate_pdf.h"

#include <cstdio>
#include <sstream>

namespace quorvantis::backend {

namespace {

// A PDF literal string: printable ASCII only, with the three special characters escaped.
std::string literal(const std::string& text) {
    std::string out = "(";
    for (const char c : text) {
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c >= 0x20 && c < 0x7f) {
            out += c;
        } else {
            out += '?';
        }
    }
    return out + ")";
}

std::string pageContent(const TimestampCertificatePdf::Facts& facts) {
    const std::string lines[] = {"Certificat d'horodatage RFC 3161",
                                 "Autorite : " + facts.provider,
                                 "Date (UTC) : " + facts.timestampedAt,
                                 "Empreinte SHA-256 :",
                                 facts.fingerprint,
                                 "Numero de serie : " + facts.serialHex};
    std::ostringstream content;
    content << "BT\n/F1 12 Tf\n16 TL\n56 780 Td\n";
    for (const auto& line : lines) {
        content << literal(line) << " Tj T*\n";
    }
    content << "ET\n";
    return content.str();
}

} // namespace

std::vector<std::uint8_t> TimestampCertificatePdf::build(const Facts& facts) {
    const std::string content = pageContent(facts);
    const std::string objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < std::size(objects); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return std::vector<std::uint8_t>(pdf.begin(), pdf.end());
}

} // namespace quorvantis::backend
