/*
 * Sorts an address text by the range it falls in, then gives the key suffix of the note for that
 * kind.
 */
#include "web_capture/report/ip_address_kind.h"

#include <QHostAddress>
#include <array>
#include <utility>

namespace quorvantis::web_capture {

IpAddressKind ipAddressKindOf(const QString& address) {
    QHostAddress parsed;
    if (!parsed.setAddress(address.trimmed())) {
        return IpAddressKind::notAnAddress;
    }
    bool mapped = false;
    const quint32 ipv4 = parsed.toIPv4Address(&mapped);
    if (mapped) {
        parsed = QHostAddress(ipv4);
    }
    if (parsed.isLoopback()) {
        return IpAddressKind::loopback;
    }
    if (parsed.isLinkLocal()) {
        return IpAddressKind::linkLocal;
    }
    if (parsed.isUniqueLocalUnicast() || parsed.isSiteLocal()) {
        return IpAddressKind::privateNetwork;
    }
    static const std::array<std::pair<const char*, int>, 4> privateV4{
        {{"10.0.0.0", 8}, {"172.16.0.0", 12}, {"192.168.0.0", 16}, {"100.64.0.0", 10}}};
    for (const auto& [network, prefix] : privateV4) {
        if (parsed.isInSubnet(QHostAddress(QString::fromLatin1(network)), prefix)) {
            return IpAddressKind::privateNetwork;
        }
    }
    return IpAddressKind::publicAddress;
}

QString ipAddressNoteKey(IpAddressKind kind) {
    switch (kind) {
    case IpAddressKind::loopback:
        return QStringLiteral("ip_loopback");
    case IpAddressKind::privateNetwork:
        return QStringLiteral("ip_private");
    case IpAddressKind::linkLocal:
        return QStringLiteral("ip_link_local");
    case IpAddressKind::publicAddress:
    case IpAddressKind::notAnAddress:
        break;
    }
    return QString();
}

} // namespace quorvantis::web_capture
