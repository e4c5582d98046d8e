// A document as the store's REST interface sends it: its fields become channel values or the codec
// refuses them with "invalid-argument", and values read from the wire go back to the same wire form's
// meaning (the fields read again from what they encode to are the same values).
#include "firestore_path.h"
#include "firestore_value_codec.h"
#include "fuzz_input.h"
#include "hosted_error.h"
#include "rest_json.h"

#include <QJsonObject>

using namespace quorvantis;
using runner::firebase::FirestoreValueCodec;
using runner::firebase::HostedError;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QJsonObject document = runner::firebase::RestJson::parse(fuzz::bytesOf(data, size)).object();
    const FirestoreValueCodec codec(QStringLiteral("projects/quorvantis-app/databases/(default)/documents"));
    try {
        const QCborMap fields = codec.fieldsFromRest(document.value(QStringLiteral("fields")).toObject());
        fuzz::require(codec.fieldsFromRest(codec.fieldsToRest(fields)).toCborValue().toCbor() ==
                          fields.toCborValue().toCbor(),
                      "document fields survive a round trip through the wire form");
    } catch (const HostedError&) {
    }
    for (const char* key : {"createTime", "updateTime"}) {
        try {
            codec.fromRest({{QStringLiteral("timestampValue"), document.value(QLatin1String(key))}});
        } catch (const HostedError&) {
        }
    }
    try {
        runner::firebase::FirestorePath::documentSegments(document.value(QStringLiteral("name")).toString());
    } catch (const HostedError&) {
    }
    return 0;
}
