#pragma once

#include <QCborMap>
#include <QString>

namespace quorvantis::identity {

// The account's identity document users/{uid}/identity/current: the keyed check that only the bound
// recovery phrase reproduces. The write time is added by the repository and never read.
struct IdentityCheck {
    static constexpr qint64 kVersion = 1;

    qint64 version = 0;
    QString check;

    // A missing or null version reads as 0 and a number as its integer part; a missing check as the
    // empty text. A field of another type throws a FormatError.
    static IdentityCheck fromMap(const QCborMap& data);
    QCborMap toMap() const;
};

} // namespace quorvantis::identity
