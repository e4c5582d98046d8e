/*
 * Generates invite codes and derives the hashes made from them. Each derivation normalises the
 * code first, so "abcd-efgh" and "ABCDEFGH" give the same result. The join hash is taken over the
 * token's hex text, so a token can be checked against it without knowing the code.
 */
#include "workspaces/invites/invite_code.h"

#include "identity/pqc/secure_random.h"
#include "notarisation/digest.h"
#include "settings/app_settings.h"

#include <array>
#include <cstdint>

namespace quorvantis::workspaces {

namespace {

constexpr int kSymbols = 16;
constexpr int kGroup = 4;

QString sha256Hex(const QString& text) {
    return notarisation::digestToHex(notarisation::sha256(text.toUtf8()));
}

} // namespace

QString generateInviteCode() {
    static_assert(sizeof(kInviteCodeAlphabet) - 1 == 32, "each byte's low five bits pick a symbol");
    std::array<std::uint8_t, kSymbols> draws{};
    identity::fillSecureRandom(draws);
    QString code;
    for (int i = 0; i < kSymbols; ++i) {
        // Puts a dash before symbols 4, 8 and 12, which makes 19 characters in all.
        if (i > 0 && i % kGroup == 0) {
            code += QLatin1Char('-');
        }
        // 256 is a multiple of 32, so the remainder favours no symbol; a byte of 37 gives index 5,
        // "F".
        code += QLatin1Char(kInviteCodeAlphabet[draws[static_cast<std::size_t>(i)] % 32]);
    }
    return code;
}

QString normaliseInviteCode(const QString& code) {
    QString normal = code;
    normal.remove(QLatin1Char('-'));
    return normal.toUpper();
}

QString hashInviteCode(const QString& code) {
    return sha256Hex(normaliseInviteCode(code));
}

QString computeJoinToken(const QString& code) {
    static_assert(sizeof(framework::settings::kInvitationJoinLabel) - 1 == 11, "an 11-character label");
    // The label in front makes the token differ from hashInviteCode of the same code, so the
    // document's id does not reveal it.
    return sha256Hex(QString::fromLatin1(framework::settings::kInvitationJoinLabel) +
                     normaliseInviteCode(code));
}

QString computeInviteJoinHash(const QString& code) {
    return sha256Hex(computeJoinToken(code));
}

} // namespace quorvantis::workspaces
