/*
 * Drives method channels, event channels and raw messages through one hub, with a messenger on its
 * host end and another on its module end. Handlers are registered on the host end first, then the
 * module end calls, sends or listens, and the answers come back through callbacks that write to
 * locals captured by reference. Each exchange therefore has to be waited for before its locals are
 * read. Stream tests also keep the host's event sink in a local, so they can push events after the
 * listen handler has returned.
 */
#include "../support/wait_until.h"
#include "messenger_hub.h"
#include "quorvantis/channels/event_channel.h"
#include "quorvantis/channels/method_channel.h"
#include "quorvantis/channels/standard_codec.h"

#include <QCborArray>
#include <QCborMap>
#include <gtest/gtest.h>
#include <optional>

using namespace quorvantis::channels;
using quorvantis::engine::MessengerHub;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

class ChannelsTest : public ::testing::Test {
protected:
    // Declared before the two messengers because members are built in order and destroyed in
    // reverse: both messengers take their end from the hub, so it must exist first and go last.
    MessengerHub hub;
    BinaryMessenger host{hub.hostEnd(), QvMessengerGetApi()};
    BinaryMessenger module{hub.moduleEnd(), QvMessengerGetApi()};

    std::optional<MethodResult> call(const QString& channel, const QString& method,
                                     const QCborValue& args = {}) {
        // Stays empty if no reply comes during the wait, whose own outcome is ignored here, so
        // callers assert on the returned optional before dereferencing it.
        std::optional<MethodResult> result;
        // The channel is a temporary, gone before the wait starts, so the pending reply cannot
        // depend on the channel object staying alive.
        MethodChannel(module, channel).invokeMethod(method, args, [&](const MethodResult& r) { result = r; });
        waitUntil([&] { return result.has_value(); });
        return result;
    }
};

TEST_F(ChannelsTest, MethodCallsGetSuccessErrorOrNotImplemented) {
    MethodChannel(host, "quorvantis/test")
        .setMethodCallHandler([](const MethodCall& c, const MethodResponder& r) {
            if (c.method == "echo") {
                r.success(c.arguments);
            } else if (c.method == "fail") {
                r.error("bad", "Échec.", QCborMap{{"why", 1}});
            } else {
                r.notImplemented();
            }
        });

    // The explicit length 2 keeps the byte string whole: without it, construction would stop at
    // the leading zero byte and give an empty array. With an integer, a double and a text beside
    // it, the echo shows that types survive both directions.
    const QCborValue args = QCborMap{{"list", QCborArray{1, 2.5, "x", QByteArray("\0\1", 2)}}};
    const auto echoed = call("quorvantis/test", "echo", args);
    ASSERT_TRUE(echoed);
    EXPECT_EQ(echoed->kind, MethodResult::Kind::success);
    EXPECT_EQ(echoed->value, args);

    const auto failed = call("quorvantis/test", "fail");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->kind, MethodResult::Kind::error);
    EXPECT_EQ(failed->errorCode, "bad");
    EXPECT_EQ(failed->errorMessage, "Échec.");
    EXPECT_EQ(failed->errorDetails.toMap().value("why").toInteger(), 1);

    const auto unknownMethod = call("quorvantis/test", "other");
    ASSERT_TRUE(unknownMethod);
    EXPECT_EQ(unknownMethod->kind, MethodResult::Kind::notImplemented);

    // No handler is registered under this name, and the caller sees the same kind as for a method
    // the handler declined, so the two cases cannot be told apart by kind.
    const auto unknownChannel = call("quorvantis/nobody", "echo");
    ASSERT_TRUE(unknownChannel);
    EXPECT_EQ(unknownChannel->kind, MethodResult::Kind::notImplemented);
}

TEST_F(ChannelsTest, AHandlerThatNeverAnswersStillReleasesTheCaller) {
    // The handler returns without using its responder or keeping a copy, so no answer can come
    // later. The caller must still get a reply, or it would wait forever.
    MethodChannel(host, "quorvantis/silent")
        .setMethodCallHandler([](const MethodCall&, const MethodResponder&) {});
    const auto result = call("quorvantis/silent", "anything");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->kind, MethodResult::Kind::notImplemented);
}

TEST_F(ChannelsTest, MalformedCallsAreAnsweredWithAnError) {
    MethodChannel(host, "quorvantis/test")
        .setMethodCallHandler([](const MethodCall&, const MethodResponder& r) { r.success(); });
    std::optional<MethodResult> result;
    // Sent through the messenger itself, because a method channel would encode a well-formed call.
    // A lone 0xff is CBOR's break code with nothing open to close, so it cannot be decoded as a
    // call.
    module.send("quorvantis/test", QByteArray::fromHex("ff"),
                [&](const QByteArray& reply) { result = StandardCodec::decodeReply(reply); });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    // This code tells the host's answer from a reply that could not be read, which decodeReply
    // reports as "malformed_reply". The handler would have answered success.
    EXPECT_EQ(result->errorCode, "bad_message");
}

TEST_F(ChannelsTest, MessagesAreCopiedWhenSent) {
    QByteArray received;
    host.setHandler("quorvantis/raw",
                    [&](const QByteArray& message, const MessageResponder&) { received = message; });
    QByteArray buffer("abc");
    module.send("quorvantis/raw", buffer);
    // The write comes after the send but before the wait. A message that merely pointed at this
    // buffer's memory could arrive as "zbc".
    buffer[0] = 'z';
    ASSERT_TRUE(waitUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, "abc");
}

TEST_F(ChannelsTest, EventStreamDeliversEventsErrorsAndEnd) {
    // Filled by the listen handler, so it serves both as the way to push events later and as the
    // sign that the listen request has reached the host.
    std::optional<EventSink> sink;
    QCborValue listenArgs;
    int cancels = 0;
    EventChannel(host, "quorvantis/stream")
        .setStreamHandler({
            [&](const QCborValue& args, const EventSink& s) -> std::optional<MethodResult> {
                listenArgs = args;
                sink = s;
                // No result means the stream is accepted; returning an error result refuses it.
                return std::nullopt;
            },
            [&](const QCborValue&) { ++cancels; },
        });

    QList<qint64> events;
    QString errorCode;
    bool done = false;
    auto subscription =
        EventChannel(module, "quorvantis/stream")
            .listen("users",
                    {[&](const QCborValue& e) { events.append(e.toInteger()); },
                     [&](const QString& code, const QString&, const QCborValue&) { errorCode = code; },
                     [&] {
                         done = true;
                     }});
    // The sink must be there before it is dereferenced below.
    ASSERT_TRUE(waitUntil([&] { return sink.has_value(); }));
    EXPECT_EQ(listenArgs.toString(), "users");
    sink->success(1);
    sink->success(2);
    sink->error("oops", "Erreur.");
    sink->endOfStream();
    sink->success(3); // after the end: never delivered
    // The end was sent after both events and the error, so once it arrives their effects can be
    // checked. Its arrival also shows that an error alone does not close the stream.
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(events, (QList<qint64>{1, 2}));
    EXPECT_EQ(errorCode, "oops");
    EXPECT_FALSE(subscription.isActive());
    // A stream ended by the host is not a cancellation, so the cancel handler does not run.
    EXPECT_EQ(cancels, 0);
}

TEST_F(ChannelsTest, CancellingAStreamStopsItsEvents) {
    std::optional<EventSink> sink;
    int cancels = 0;
    EventChannel(host, "quorvantis/stream")
        .setStreamHandler({
            [&](const QCborValue&, const EventSink& s) -> std::optional<MethodResult> {
                sink = s;
                return std::nullopt;
            },
            [&](const QCborValue&) { ++cancels; },
        });
    int events = 0;
    auto subscription =
        EventChannel(module, "quorvantis/stream").listen({}, {[&](const QCborValue&) { ++events; }, {}, {}});
    ASSERT_TRUE(waitUntil([&] { return sink.has_value(); }));
    sink->success(1);
    // Receiving one event first proves that the stream was live, so the later silence comes from
    // the cancellation.
    ASSERT_TRUE(waitUntil([&] { return events == 1; }));
    subscription.cancel();
    // The cancellation has to reach the host before its sink turns inactive, hence the wait before
    // checking the sink.
    ASSERT_TRUE(waitUntil([&] { return cancels == 1; }));
    EXPECT_FALSE(sink->isActive());
    sink->success(2);
    // Nothing is expected to arrive, so there is no condition to wait for; running the pending
    // events gives a stray 2 its chance to raise the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(events, 1);
}

TEST_F(ChannelsTest, RefusedOrMissingStreamsReportAnError) {
    EventChannel(host, "quorvantis/refuse")
        .setStreamHandler({
            [](const QCborValue&, const EventSink&) -> std::optional<MethodResult> {
                return MethodResult::error("denied", "Refusé.");
            },
            {},
        });
    QString refused;
    QString missing;
    auto a = EventChannel(module, "quorvantis/refuse")
                 .listen({}, {{},
                              [&](const QString& code, const QString&, const QCborValue&) { refused = code; },
                              {}});
    auto b = EventChannel(module, "quorvantis/none")
                 .listen({}, {{},
                              [&](const QString& code, const QString&, const QCborValue&) { missing = code; },
                              {}});
    // The two listens are answered separately, so the wait needs both codes. A refusal carries the
    // handler's own code, while a stream without a handler gives "not_implemented"; both leave the
    // subscription inactive.
    ASSERT_TRUE(waitUntil([&] { return !refused.isEmpty() && !missing.isEmpty(); }));
    EXPECT_EQ(refused, "denied");
    EXPECT_EQ(missing, "not_implemented");
    EXPECT_FALSE(a.isActive());
    EXPECT_FALSE(b.isActive());
}

} // namespace QV_UNIT_ID
} // namespace
