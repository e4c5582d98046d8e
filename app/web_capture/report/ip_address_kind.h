#pragma once

#include <QString>

namespace quorvantis::web_capture {

// What the audit's echo answered, as far as the address itself tells: a public address, or one that
// cannot be the machine's public address (the echo was on this machine or inside its network).
enum class IpAddressKind { publicAddress, loopback, privateNetwork, linkLocal, notAnAddress };

// IPv4 and IPv6, an IPv4 address mapped into IPv6 as its IPv4 self. Private: 10/8, 172.16/12, 192.168/16,
// the shared 100.64/10 and the unique local fc00::/7.
IpAddressKind ipAddressKindOf(const QString& address);
// The key suffix of the note that says an address is not public ("ip_loopback", "ip_private",
// "ip_link_local"); empty for a public address and for a text that is no address ("indisponible").
QString ipAddressNoteKey(IpAddressKind kind);

} // namespace quorvantis::web_capture
