/*
 * Reads the identity document from CBOR and writes it back, accepting absent or null fields but
 * not fields of another type. The caller gets a filled IdentityCheck or a FormatError naming the
 * field.
 */
#include "identity/models/identity_check.h"

#include "errors/format_error.h"

#include <algorithm>
#include <cmath>

namespace quorvantis::identity {

namespace {

const QString kVersionField = QStringLiteral("version");
const QString kCheckField = QStringLiteral("check");

framework::FormatError wrongType(const QString& field) {
    return framework::FormatError(QStringLiteral("Champ « %1 » du document d'identité mal typé.").arg(field));
}

} // namespace

IdentityCheck IdentityCheck::fromMap(const QCborMap& data) {
    IdentityCheck read;
    const QCborValue version = data.value(kVersionField);
    if (version.isInteger()) {
        read.version = version.toInteger();
    } else if (version.isDouble() && std::isfinite(version.toDouble())) {
        // Clamped first: a double beyond the integer range has no integer part to convert.
        read.version = static_cast<qint64>(std::clamp(std::trunc(version.toDouble()), -9.0e18, 9.0e18));
    } else if (!version.isUndefined() && !version.isNull()) {
        // NaN and the infinities also end here, because the branch above takes finite doubles
        // only.
        throw wrongType(kVersionField);
    }
    const QCborValue check = data.value(kCheckField);
    if (check.isString()) {
        read.check = check.toString();
    } else if (!check.isUndefined() && !check.isNull()) {
        throw wrongType(kCheckField);
    }
    return read;
}

QCborMap IdentityCheck::toMap() const {
    return QCborMap{{kVersionField, version}, {kCheckField, check}};
}

} // namespace quorvantis::identity
