#pragma once

// The values every installation must share and that no configuration file sets. Chosen once; changing
// one breaks data written by earlier builds.
namespace quorvantis::framework::settings {

// The organisation and application names that the data folders are named after.
inline constexpr char kOrganizationName[] = "com.quorvantis";
inline constexpr char kApplicationName[] = "quorvantis";
inline constexpr char kApplicationVersion[] = "1.0.0+334";
// The service's API origin when ".env" names none; under the reserved .example domain, so it never
// reaches a real host by accident.
inline constexpr char kDefaultBackendOrigin[] = "https://api.quorvantis.example";

// HKDF salt and info that turn a recovery phrase into the seed of its signing key pair.
inline constexpr char kIdentitySeedSalt[] = "MorvaKilde";
inline constexpr char kIdentitySeedInfo[] = "quorvantis/pqc/ml-dsa-87/v1";

} // namespace quorvantis::framework::settings
