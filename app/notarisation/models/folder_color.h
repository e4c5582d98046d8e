#pragma once

#include <QColor>
#include <QString>

namespace quorvantis::notarisation {

// The colour of a folder's colour text: its first "#" stands for "0xFF", and the text is then read as
// a decimal number or, after "0x", a hexadecimal one, whose low 32 bits are ARGB. A text that does not
// read gives the default folder green, opaque.
QColor parseFolderColor(const QString& colorText);

enum class HexLetters { upper, lower };

// "#" and the six hexadecimal digits of the colour's red, green and blue; the alpha is dropped.
QString folderColorHex(const QColor& color, HexLetters letters);

} // namespace quorvantis::notarisation
