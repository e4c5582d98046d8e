// Replies and stream events ([value], [code, message, details] or nothing): decoding never throws, and
// what it gives encodes to a reply that decodes to the same result.
#include "fuzz_input.h"
#include "quorvantis/channels/standard_codec.h"

using namespace quorvantis;
using channels::MethodResult;
using channels::StandardCodec;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MethodResult result = StandardCodec::decodeReply(fuzz::bytesOf(data, size));
    switch (result.kind) {
    case MethodResult::Kind::notImplemented:
        fuzz::require(size == 0, "only an empty reply means not implemented");
        return 0;
    case MethodResult::Kind::success: {
        const MethodResult again = StandardCodec::decodeReply(StandardCodec::encodeSuccess(result.value));
        fuzz::require(again.isSuccess() && again.value.toCbor() == result.value.toCbor(),
                      "a success survives a round trip");
        return 0;
    }
    case MethodResult::Kind::error: {
        const MethodResult again = StandardCodec::decodeReply(
            StandardCodec::encodeError(result.errorCode, result.errorMessage, result.errorDetails));
        fuzz::require(again.kind == MethodResult::Kind::error && again.errorCode == result.errorCode &&
                          again.errorMessage == result.errorMessage,
                      "an error survives a round trip");
        return 0;
    }
    }
    return 0;
}
