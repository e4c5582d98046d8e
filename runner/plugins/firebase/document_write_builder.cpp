/*
 * Turns the description of one write into the JSON of a Firestore REST write. build resolves the
 * path and finishes a "delete" early; "set" and "create" data goes through split, "update" data
 * through placeUpdate. Both fill the same three collections: plain fields, the mask paths naming
 * them, and transforms for values the server computes. build then joins these with the
 * precondition that fits the kind. The code after each HostedError::refuseArgument call relies on
 * it not returning.
 */
#include "document_write_builder.h"

#include "firestore_path.h"
#include "hosted_error.h"

#include <QRegularExpression>

namespace quorvantis::runner::firebase {

namespace {

bool isSentinel(const QCborValue& value) {
    const qint64 key = FirestoreValueCodec::typedKeyOf(value);
    return key == FirestoreValueCodec::ServerTimestamp || key == FirestoreValueCodec::Increment;
}

bool isPlainMap(const QCborValue& value) {
    // Typed values can be maps too; they must stay whole, so only a map without a typed key counts
    // as plain.
    return value.isMap() && FirestoreValueCodec::typedKeyOf(value) < 0;
}

// Puts value at path inside map, creating the maps on the way.
void insertAt(QCborMap& map, const QStringList& path, const QCborValue& value) {
    if (path.size() == 1) {
        map.insert(path.first(), value);
        return;
    }
    // toMap gives a copy, so the changed inner map has to be put back below. Inserting 1 at a, b
    // into {a: {c: 2}} gives {a: {c: 2, b: 1}}; a missing or non-map value at a starts as an empty
    // map.
    QCborMap inner = map.value(path.first()).toMap();
    insertAt(inner, path.mid(1), value);
    map.insert(path.first(), inner);
}

} // namespace

DocumentWriteBuilder::DocumentWriteBuilder(const FirestoreValueCodec& codec)
    : m_codec(codec) {}

QString DocumentWriteBuilder::restFieldPath(const QStringList& segments) {
    static const QRegularExpression simple(QStringLiteral("^[A-Za-z_][A-Za-z_0-9]*$"));
    QStringList parts;
    for (const QString& segment : segments) {
        if (simple.match(segment).hasMatch()) {
            parts.append(segment);
        } else {
            // A name such as "zip code" or "a.b" goes in backticks, so its dot or space is not
            // read as syntax. Backslashes are doubled first; done second, that step would also
            // double the ones added before backticks.
            QString quoted = segment;
            quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                .replace(QLatin1Char('`'), QStringLiteral("\\`"));
            parts.append(QLatin1Char('`') + quoted + QLatin1Char('`'));
        }
    }
    return parts.join(QLatin1Char('.'));
}

QJsonObject DocumentWriteBuilder::transformOf(const QStringList& path, const QCborValue& sentinel) const {
    QJsonObject transform{{QStringLiteral("fieldPath"), restFieldPath(path)}};
    if (FirestoreValueCodec::typedKeyOf(sentinel) == FirestoreValueCodec::ServerTimestamp) {
        transform.insert(QStringLiteral("setToServerValue"), QStringLiteral("REQUEST_TIME"));
        return transform;
    }
    // Whatever is not a server timestamp is taken for an increment, so callers must check
    // isSentinel first. The amount is the value of the map's first entry.
    const QCborValue by = sentinel.toMap().constBegin().value();
    if (!by.isInteger() && !by.isDouble()) {
        HostedError::refuseArgument(QStringLiteral("An increment is a number."));
    }
    transform.insert(QStringLiteral("increment"), m_codec.toRest(by));
    return transform;
}

void DocumentWriteBuilder::split(const QCborMap& data, const QStringList& prefix, bool leafMask,
                                 Split& out) const {
    for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
        if (!it.key().isString() || it.key().toString().isEmpty()) {
            HostedError::refuseArgument(QStringLiteral("Field names are non-empty texts."));
        }
        const QStringList path = prefix + QStringList{it.key().toString()};
        if (isSentinel(it.value())) {
            out.transforms.append(transformOf(path, it.value()));
        } else if (leafMask && isPlainMap(it.value()) && !it.value().toMap().isEmpty()) {
            // With leafMask, {a: {b: 1, c: {}}} gives the mask paths a.b and a.c, so other fields
            // under a survive the merge. The empty map counts as a leaf, since descending into it
            // would leave no trace of it.
            split(it.value().toMap(), path, leafMask, out);
        } else {
            insertAt(out.plain, path, it.value());
            out.maskPaths.append(restFieldPath(path));
        }
    }
}

void DocumentWriteBuilder::placeUpdate(const QStringList& path, const QCborValue& value, Split& out) const {
    // build splits update keys at the dots, so "address.city" arrives as two names, while "a..b"
    // or an empty key has an empty name and is refused. A map given as the value replaces the
    // field whole, unlike in a merge.
    for (const QString& segment : path) {
        if (segment.isEmpty()) {
            HostedError::refuseArgument(QStringLiteral("A field path has an empty name."));
        }
    }
    if (isSentinel(value)) {
        out.transforms.append(transformOf(path, value));
        return;
    }
    insertAt(out.plain, path, value);
    out.maskPaths.append(restFieldPath(path));
}

DocumentWriteBuilder::Prepared DocumentWriteBuilder::build(const QCborMap& write) const {
    Prepared prepared;
    const QString kind = write.value(QStringLiteral("kind")).toString();
    prepared.segments = FirestorePath::documentSegments(write.value(QStringLiteral("path")).toString());
    const QString name = m_codec.root() + QLatin1Char('/') + prepared.segments.join(QLatin1Char('/'));
    if (kind == QLatin1String("delete")) {
        prepared.rest = {{QStringLiteral("delete"), name}};
        if (const QCborValue exists = write.value(QStringLiteral("exists")); !exists.isUndefined()) {
            if (!exists.isBool()) {
                HostedError::refuseArgument(QStringLiteral("A delete's precondition is true or false."));
            }
            prepared.rest.insert(QStringLiteral("currentDocument"),
                                 QJsonObject{{QStringLiteral("exists"), exists.toBool()}});
        }
        prepared.deletes = true;
        return prepared;
    }
    const QCborValue data = write.value(QStringLiteral("data"));
    if (!data.isMap()) {
        HostedError::refuseArgument(QStringLiteral("Written data is a map."));
    }
    Split parts;
    const bool create = kind == QLatin1String("create");
    // A "create" ignores the merge flag, as there is no earlier document to merge with.
    const bool merge = !create && write.value(QStringLiteral("merge")).toBool();
    if (kind == QLatin1String("set") || create) {
        split(data.toMap(), {}, merge, parts);
    } else if (kind == QLatin1String("update")) {
        const QCborMap changes = data.toMap();
        if (changes.isEmpty()) {
            HostedError::refuseArgument(QStringLiteral("An update changes at least one field."));
        }
        for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
            placeUpdate(it.key().toString().split(QLatin1Char('.')), it.value(), parts);
        }
    } else {
        HostedError::refuseArgument(QStringLiteral("Unknown write kind ") + kind + QStringLiteral("."));
    }
    prepared.fields = m_codec.fieldsToRest(parts.plain);
    prepared.rest = {{QStringLiteral("update"), QJsonObject{{QStringLiteral("name"), name},
                                                            {QStringLiteral("fields"), prepared.fields}}}};
    // Without a mask Firestore would replace the whole document. It is sent even when empty: an
    // update holding just a server timestamp has no plain fields, and the empty mask keeps the
    // existing ones.
    if (merge || kind == QLatin1String("update")) {
        prepared.rest.insert(
            QStringLiteral("updateMask"),
            QJsonObject{{QStringLiteral("fieldPaths"), QJsonArray::fromStringList(parts.maskPaths)}});
    }
    if (!parts.transforms.isEmpty()) {
        prepared.rest.insert(QStringLiteral("updateTransforms"), parts.transforms);
    }
    if (kind == QLatin1String("update") || create) {
        // An "update" requires the document to exist and a "create" requires it not to; a "set"
        // carries no precondition.
        prepared.rest.insert(QStringLiteral("currentDocument"),
                             QJsonObject{{QStringLiteral("exists"), !create}});
    }
    // True only when prepared.fields is the entire new document: a merge keeps fields not listed
    // here, and transforms add values known only to the server.
    prepared.replacesWhole = (kind == QLatin1String("set") || create) && !merge && parts.transforms.isEmpty();
    return prepared;
}

} // namespace quorvantis::runner::firebase
