#include "messenger_hub.h"
#include "platform/platform_view.h"
#include "platform/platform_view_host_provider.h"
#include "platform/web_view.h"
#include "quorvantis/channels/binary_messenger.h"
#include "state/provider_container.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using quorvantis::framework::PlatformView;
using quorvantis::framework::PlatformViewHost;
using quorvantis::framework::WebView;

namespace {
namespace QV_UNIT_ID {

// What the host's create_platform_view was asked, standing in for the engine behind the context.
struct RecordingEngine {
    struct Request {
        std::string viewType;
        int64_t viewId;
        QByteArray params;
    };
    // Requests and widgets are stored in call order, so the same index in both belongs to one view
    // as long as makesViews stays true; a refused request adds no widget.
    std::vector<Request> requests;
    bool makesViews = true;
    std::vector<QPointer<QWidget>> made;

    static void* create(QvModuleHostContext* context, const char* viewType, int64_t viewId,
                        const uint8_t* params, size_t size) {
        // The context is really the address of the fixture's engine member, cast when the host is
        // built. Passing a genuine context here would be undefined behaviour.
        auto* engine = reinterpret_cast<RecordingEngine*>(context);
        engine->requests.push_back(
            {viewType, viewId, QByteArray(reinterpret_cast<const char*>(params), qsizetype(size))});
        if (!engine->makesViews) {
            return nullptr;
        }
        // The widget starts without a parent and this struct never deletes it. The QPointer turns
        // null when the view that adopted it goes, which lets a test see the deletion.
        engine->made.emplace_back(new QWidget);
        return engine->made.back().data();
    }
};

class PlatformViewTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the container goes before the host it points to,
    // and the host before the messenger and engine it was given.
    RecordingEngine engine;
    // No plugin answers on the host end.
    quorvantis::engine::MessengerHub hub;
    quorvantis::channels::BinaryMessenger messenger{hub.moduleEnd(), QvMessengerGetApi()};
    PlatformViewHost host{messenger, reinterpret_cast<QvModuleHostContext*>(&engine),
                          RecordingEngine::create};
    quorvantis::framework::state::ProviderContainer container{
        {quorvantis::framework::platformViewHostProvider.overrideWithValue(&host)}};

    // The hub answers a message nobody handles on its next turn: let it, so no reply waits when it goes.
    void TearDown() override { QCoreApplication::sendPostedEvents(); }
};

TEST_F(PlatformViewTest, AsksForEachViewUnderAFreshIdWithTheParamsInTheCodecsBytes) {
    {
        WebView first(container, QStringLiteral("UA"));
        WebView second(container, QStringLiteral("UA"));
        ASSERT_EQ(engine.requests.size(), 2u);
        for (const auto& request : engine.requests) {
            // The bytes are CBOR: a1 opens a map of one pair, 69 announces a nine-byte text and 62
            // a two-byte one.
            EXPECT_EQ(request.viewType, "quorvantis/webview");
            // {"userAgent": "UA"}
            EXPECT_EQ(request.params.toHex(), QByteArray("a169757365724167656e74625541"));
        }
        EXPECT_NE(engine.requests[0].viewId, engine.requests[1].viewId);
        EXPECT_EQ(first.findChild<PlatformView*>()->viewId(), engine.requests[0].viewId);
        // The native child is placed inside the view, which owns it.
        ASSERT_EQ(engine.made.size(), 2u);
        EXPECT_EQ(engine.made[0]->parentWidget(), first.findChild<PlatformView*>());
        EXPECT_EQ(first.findChild<PlatformView*>()->nativeView(), engine.made[0].data());
    }
    // Both web views have left their scope by now, and the native widgets must have been deleted
    // along with them.
    EXPECT_TRUE(engine.made[0].isNull());
    EXPECT_TRUE(engine.made[1].isNull());
}

TEST_F(PlatformViewTest, AViewNoPluginMadeStaysEmpty) {
    engine.makesViews = false;
    PlatformView view(host, QStringLiteral("quorvantis/none"), QCborValue(nullptr));
    EXPECT_EQ(view.nativeView(), nullptr);
    ASSERT_EQ(engine.requests.size(), 1u);
    // f6 is CBOR's null, so a null parameter value is still sent as one byte and not as an empty
    // buffer.
    EXPECT_EQ(engine.requests[0].params.toHex(), QByteArray("f6"));
    WebView web(container, QString());
    EXPECT_EQ(web.findChild<PlatformView*>()->nativeView(), nullptr);
}

} // namespace QV_UNIT_ID
} // namespace
