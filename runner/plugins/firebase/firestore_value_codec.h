#pragma once

#include <QCborMap>
#include <QCborValue>
#include <QJsonObject>
#include <QString>

namespace quorvantis::runner::firebase {

// Typed document values between the REST JSON form and the channel's CBOR. Plain kinds map onto CBOR's
// own (integers stay integers, doubles stay doubles, bytes stay bytes); the kinds CBOR lacks travel as a
// map with one integer key, which no document map can have since document keys are texts:
// {0: [seconds, nanos]} a timestamp, {1: "users/u/..."} a reference, {2: [latitude, longitude]} a
// geographical point. The write sentinels {3: null} (server time) and {4: n} (increment) are only
// meaningful in write data and are refused here.
class FirestoreValueCodec {
public:
    enum TypedKey : qint64 {
        Timestamp = 0,
        Reference = 1,
        GeoPoint = 2,
        ServerTimestamp = 3,
        Increment = 4,
    };

    // `root` is "projects/{p}/databases/{d}/documents"; references are relative to it on the channel.
    explicit FirestoreValueCodec(QString root);

    const QString& root() const { return m_root; }

    // Both throw HostedError "invalid-argument" on a value they cannot carry without loss.
    QCborValue fromRest(const QJsonObject& value) const;
    QJsonObject toRest(const QCborValue& value) const;
    QCborMap fieldsFromRest(const QJsonObject& fields) const;
    QJsonObject fieldsToRest(const QCborMap& fields) const;

    // The typed key of a one-entry map with an integer key, else -1.
    static qint64 typedKeyOf(const QCborValue& value);

private:
    QCborValue fromRestAt(const QJsonObject& value, int depth) const;
    QJsonObject toRestAt(const QCborValue& value, int depth) const;
    QJsonObject typedToRest(const QCborMap& map) const;

    QString m_root;
};

} // namespace quorvantis::runner::firebase
