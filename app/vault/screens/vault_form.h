#pragma once

namespace quorvantis::vault {

// Which vault layout a shared piece is built for: the narrow screen or the desktop layout.
enum class VaultForm { mobile, desktop };

// The key of form: the narrow screen's or the desktop layout's.
constexpr const char* formKey(VaultForm form, const char* mobileKey, const char* desktopKey) {
    return form == VaultForm::mobile ? mobileKey : desktopKey;
}

} // namespace quorvantis::vault
