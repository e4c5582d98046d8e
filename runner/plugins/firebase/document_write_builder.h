#pragma once

#include "firestore_value_codec.h"

#include <QCborMap>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace quorvantis::runner::firebase {

// Turns one write of the channel ({"kind": "set" | "create" | "update" | "delete", "path", "data",
// "merge", and for a delete "exists" when it has a precondition}) into a REST write: the plain values as
// fields, server time and increments as field transforms, the update mask of a merge (every leaf path of the
// data) or of an update (the data's keys, dotted field paths), an update's precondition that the document
// exists, a create's that it does not, and a delete's as given.
class DocumentWriteBuilder {
public:
    struct Prepared {
        QJsonObject rest;
        QStringList segments;
        // What the written document holds, when the write alone says it: a set without merge or
        // transforms. Other writes leave the stored version to be read back.
        bool replacesWhole = false;
        bool deletes = false;
        QJsonObject fields;
    };

    explicit DocumentWriteBuilder(const FirestoreValueCodec& codec);

    // Throws HostedError "invalid-argument" on a malformed write.
    Prepared build(const QCborMap& write) const;

    // A field path in the REST form: simple names as they are, others in back quotes.
    static QString restFieldPath(const QStringList& segments);

private:
    struct Split {
        QCborMap plain;
        QJsonArray transforms;
        QStringList maskPaths;
    };

    void split(const QCborMap& data, const QStringList& prefix, bool leafMask, Split& out) const;
    void placeUpdate(const QStringList& path, const QCborValue& value, Split& out) const;
    QJsonObject transformOf(const QStringList& path, const QCborValue& sentinel) const;

    const FirestoreValueCodec& m_codec;
};

} // namespace quorvantis::runner::firebase
