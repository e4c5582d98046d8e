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

    // The desktop sidebar: the product's name, an entry (bold when selected), the administrator's
    // section label, the avatar's letter and the signed-in e-mail.
    static QFont sidebarProductName();
    static QFont sidebarItem(bool selected);
    static QFont sidebarSection();
    static QFont sidebarAvatar();
    static QFont sidebarEmail();

    // Hashes, keys and other machine texts.
    static QFont monospace();
    // Codes a person reads out or types (referral and invitation codes), in JetBrains Mono at pixelSize.
    static QFont code(int pixelSize, qreal letterSpacing = 0);
    // The live console of a running operation (Fira Code), at pixelSize.
    static QFont console(int pixelSize = 12);
};

} // namespace quorvantis::framework
