// Channel messages: any bytes decode to a carried value or fail with a CodecError, and what decodes
// encodes again to bytes that decode to the same value.
#include "fuzz_input.h"
#include "quorvantis/channels/codec_error.h"
#include "quorvantis/channels/standard_codec.h"

using namespace quorvantis;
using channels::CodecError;
using channels::StandardCodec;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QCborValue value;
    try {
        value = StandardCodec::decodeValue(fuzz::bytesOf(data, size));
    } catch (const CodecError&) {
        return 0;
    }
    const QByteArray again = StandardCodec::encodeValue(value);
    fuzz::require(StandardCodec::decodeValue(again).toCbor() == again,
                  "a decoded value encodes the same twice");
    return 0;
}
