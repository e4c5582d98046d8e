#pragma once

// The values every installation must share and that no configuration file sets. Chosen once; changing
// one breaks data written by earlier builds.
namespace quorvantis::framework::settings {

// The organisation and application names that the data folders are named after.
inline constexpr char kOrganizationName[] = "com.quorvantis";
inline constexpr char kApplicationName[] = "quorvantis";
inline constexpr char kApplicationVersion[] = "1.0.0+334";

// The backend options of the hosted services' app (identifiers, not secrets: every client carries them).
inline constexpr char kBackendApiKey[] = "quorvantis-desktop-api-key";
inline constexpr char kBackendAppId[] = "1:310562977401:linux:5f0c2a3b9d7e4c1a";
inline constexpr char kBackendSenderId[] = "310562977401";
inline constexpr char kBackendProjectId[] = "quorvantis-app";
inline constexpr char kBackendAuthDomain[] = "auth.quorvantis.example";
inline constexpr char kBackendStorageBucket[] = "storage.quorvantis.example";

} // namespace quorvantis::framework::settings
