#include "notarisation/models/folder_color.h"

#include "notarisation/models/local_directory.h"

#include <algorithm>
#include <optional>

namespace quorvantis::notarisation {

namespace {

// A whole number as the folder colours are written: optional sign, then decimal digits or "0x" and at
// most 16 hexadecimal digits (which wrap into 64 bits); a decimal value beyond 64 bits does not read.
std::optional<qint64> readInteger(QString text) {
    text = text.trimmed();
    bool negative = false;
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text = text.mid(1);
    }
    const bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    const QString digits = hex ? text.mid(2) : text;
    // Digits only: Qt's readers would also take a sign, spaces or a second prefix.
    const auto isDigit = [hex](QChar c) {
        const char16_t u = c.unicode();
        return (u >= '0' && u <= '9') || (hex && ((u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')));
    };
    if (digits.isEmpty() || (hex && digits.size() > 16) ||
        !std::all_of(digits.begin(), digits.end(), isDigit)) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 value = hex ? qint64(digits.toULongLong(&ok, 16)) : digits.toLongLong(&ok, 10);
    if (!ok) {
        return std::nullopt;
    }
    return negative ? qint64(0 - quint64(value)) : value;
}

} // namespace

QColor parseFolderColor(const QString& colorText) {
    QString text = colorText;
    if (const qsizetype hash = text.indexOf(QLatin1Char('#')); hash >= 0) {
        text.replace(hash, 1, QStringLiteral("0xFF"));
    }
    const std::optional<qint64> value = readInteger(text);
    if (!value) {
        return QColor(QString::fromLatin1(LocalDirectory::kDefaultColorHex));
    }
    return QColor::fromRgba(quint32(quint64(*value) & 0xFFFFFFFFu));
}

QString folderColorHex(const QColor& color, HexLetters letters) {
    const QString digits = QStringLiteral("%1").arg(color.rgba(), 8, 16, QLatin1Char('0')).mid(2);
    return QLatin1Char('#') + (letters == HexLetters::upper ? digits.toUpper() : digits.toLower());
}

} // namespace quorvantis::notarisation
