#include "format/decimal_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace quorvantis::framework {

namespace {

// Adds one unit in the last place of a string of decimal digits (and a point), carrying leftwards.
void incrementLastDigit(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it == '.') {
            continue;
        }
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

} // namespace

QString DecimalText::fixed(double value, int digits) {
    if (!std::isfinite(value)) {
        return std::isnan(value) ? QStringLiteral("NaN")
               : value > 0       ? QStringLiteral("Infinity")
                                 : QStringLiteral("-Infinity");
    }
    // The exact decimal expansion of a double has at most 1074 fractional digits, so the digit after
    // the cut and everything beyond it are known exactly.
    std::array<char, 1500> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                            std::chars_format::fixed, 1100);
    std::string exact(buffer.data(), end);
    const std::size_t point = exact.find('.');
    std::string kept = exact.substr(0, digits == 0 ? point : point + 1 + std::size_t(digits));
    if (exact[point + 1 + std::size_t(digits)] >= '5') {
        incrementLastDigit(kept);
    }
    const bool negative = std::signbit(value) && kept.find_first_not_of("0.") != std::string::npos;
    return QString::fromStdString((negative ? "-" : "") + kept);
}

QString DecimalText::shortest(double value) {
    if (!std::isfinite(value)) {
        return std::isnan(value) ? QStringLiteral("NaN")
               : value > 0       ? QStringLiteral("Infinity")
                                 : QStringLiteral("-Infinity");
    }
    if (value == 0) {
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
    }
    // Shortest round-trip digits and exponent, laid out the way the rest of the system writes them:
    // plain decimals between 1e-6 and 1e21, exponent form outside.
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                            std::chars_format::scientific);
    const std::string scientific(buffer.data(), end);
    const std::size_t e = scientific.find('e');
    std::string digits = scientific.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exponent = std::stoi(scientific.substr(e + 1));
    const int count = int(digits.size());
    std::string text;
    if (exponent >= 21 || exponent < -6) {
        text = digits.substr(0, 1) + (count > 1 ? "." + digits.substr(1) : "") + "e" +
               (exponent > 0 ? "+" : "") + std::to_string(exponent);
    } else if (exponent < 0) {
        text = "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    } else if (count <= exponent + 1) {
        text = digits + std::string(std::size_t(exponent + 1 - count), '0') + ".0";
    } else {
        text = digits.substr(0, std::size_t(exponent + 1)) + "." + digits.substr(std::size_t(exponent + 1));
    }
    return QString::fromStdString((value < 0 ? "-" : "") + text);
}

QString DecimalText::count(double value) {
    QString text = shortest(value);
    // Whole numbers are the only texts ending in ".0": the exponent form never does.
    if (text.endsWith(QLatin1String(".0"))) {
        text.chop(2);
    }
    return text;
}

} // namespace quorvantis::framework
