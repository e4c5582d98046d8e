// The method-call envelope {"method", "args"} a plugin receives: a call or a CodecError, and a decoded
// call survives its own encoding.
#include "fuzz_input.h"
#include "quorvantis/channels/codec_error.h"
#include "quorvantis/channels/standard_codec.h"

using namespace quorvantis;
using channels::CodecError;
using channels::MethodCall;
using channels::StandardCodec;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MethodCall call;
    try {
        call = StandardCodec::decodeMethodCall(fuzz::bytesOf(data, size));
    } catch (const CodecError&) {
        return 0;
    }
    const MethodCall again = StandardCodec::decodeMethodCall(StandardCodec::encodeMethodCall(call));
    fuzz::require(again.method == call.method, "the method survives a round trip");
    const QCborValue arguments = call.arguments.isUndefined() ? QCborValue(nullptr) : call.arguments;
    fuzz::require(again.arguments.toCbor() == arguments.toCbor(), "the arguments survive a round trip");
    return 0;
}
