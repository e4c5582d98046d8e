#pragma once

#include <array>
#include <chrono>

// The values every installation must share and that no configuration file sets. Chosen once; changing
// one breaks data written by earlier builds.
namespace quorvantis::framework::settings {

// The organisation and application names that the data folders are named after.
inline constexpr char kOrganizationName[] = "com.quorvantis";
inline constexpr char kApplicationName[] = "quorvantis";
inline constexpr char kApplicationVersion[] = "1.0.0+334";
// The platform this build names on the wire and in what it writes: the Windows build says "windows".
#ifdef _WIN32
inline constexpr char kPlatformName[] = "windows";
#else
inline constexpr char kPlatformName[] = "linux";
#endif
// How long an anchoring request may go without a byte moving before it fails and the proof is kept as a
// draft.
inline constexpr std::chrono::seconds kAnchoringInactivityLimit{120};
// The service's API origin when ".env" names none; under the reserved .example domain, so it never
// reaches a real host by accident.
inline constexpr char kDefaultBackendOrigin[] = "https://api.quorvantis.example";
// The service's web pages, where the links of its e-mails continue: the default backend's origin, never
// the one ".env" names.
inline constexpr const char* kServiceWebOrigin = kDefaultBackendOrigin;

// HKDF salt and info that turn a recovery phrase into the seed of its signing key pair.
inline constexpr char kIdentitySeedSalt[] = "MorvaKilde";
inline constexpr char kIdentitySeedInfo[] = "quorvantis/pqc/ml-dsa-87/v1";

// Byte i of the 16-byte salt of legacy (headerless) archives is (i * 29 + this value) mod 256.
inline constexpr unsigned char kLegacyArchiveSaltBase = 0xA7;
// Byte i of the 16-byte salt of the member key is i XOR this value.
inline constexpr unsigned char kMemberKeySaltConstant = 0x5C;
// Prefix of the keyed identity check that binds a recovery phrase to an account.
inline constexpr char kIdentityCheckLabel[] = "quorvantis/identity-check/v1/";
// Origin of the public ledger gateway whose "/raw/" addresses serve anchored archives.
inline constexpr char kLedgerGatewayOrigin[] = "https://arweave.net";
// How long the universal verifier's request to the ledger gateway may go without a byte before it fails.
inline constexpr std::chrono::seconds kLedgerGatewayInactivityLimit{30};

// The public IP echo the web capture's environment audit asks when ".env" names no IP_LOOKUP_URL.
inline constexpr char kDefaultIpLookupUrl[] = "https://api.ipify.org?format=json";
// The NTP server of the audit's clock check when ".env" names no NTP_SERVER, and its UDP port.
inline constexpr char kDefaultNtpHost[] = "pool.ntp.org";
inline constexpr unsigned short kDefaultNtpPort = 123;
// How long the clock check waits for a usable SNTP answer before the audit fails.
inline constexpr std::chrono::milliseconds kNtpReplyWait{3000};

// Prefix of every workspace join token; 11 ASCII characters, the same in every client of the service.
inline constexpr char kInvitationJoinLabel[] = "QRV-JOIN-v1";
// The e-mail address of the account that sees the administrator dashboard.
inline constexpr char kAdministratorEmail[] = "admin@quorvantis.example";
// The service's address that receives the quote requests for the professional plan.
inline constexpr char kQuoteRequestAddress[] = "devis@quorvantis.example";
// The display name of the qualified timestamp provider; a record whose tsaProvider contains it is qualified.
inline constexpr char kQualifiedTimestampProviderName[] = "Quorvantis Qualified TSA";
// Its short name, as the notarisation console's timestamp line names it.
inline constexpr char kQualifiedTimestampProviderShortName[] = "Quorvantis";
// A certificate calls a timestamp qualified when its provider's name holds one of these words; the
// local stand-in's default "Quorvantis Local TSA" holds neither, kQualifiedTimestampProviderName does.
inline constexpr std::array<const char*, 2> kQualifiedTimestampIndicatorWords{"Qualified", "eIDAS"};

// The backend options of the hosted services' app (identifiers, not secrets: every client carries them).
inline constexpr char kBackendApiKey[] = "quorvantis-desktop-api-key";
inline constexpr char kBackendAppId[] = "1:310562977401:linux:5f0c2a3b9d7e4c1a";
inline constexpr char kBackendSenderId[] = "310562977401";
inline constexpr char kBackendProjectId[] = "quorvantis-app";
inline constexpr char kBackendAuthDomain[] = "auth.quorvantis.example";
inline constexpr char kBackendStorageBucket[] = "storage.quorvantis.example";
inline constexpr char kBackendMeasurementId[] = "G-QUORVANTIS1";

} // namespace quorvantis::framework::settings
