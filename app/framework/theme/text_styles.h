#pragma once

#include <QFont>

namespace quorvantis::framework {

// The text styles of the interface, in logical pixels of the theme's family.
class TextStyles {
public:
    // The heading of a page or card.
    static QFont title();
    // Running text.
    static QFont body();
    // The caption above a group of controls.
    static QFont label();
    // Hints and notes under the main text.
    static QFont caption();
    // Hashes, keys and other machine texts.
    static QFont monospace();
};

} // namespace quorvantis::framework
