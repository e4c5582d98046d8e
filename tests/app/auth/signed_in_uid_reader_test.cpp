#include "session_providers.h"
#include "signed_in_uid_reader.h"
#include "state/provider.h"
#include "state/provider_container.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <optional>

namespace fw = quorvantis::framework;
using quorvantis::auth::authStateProvider;
using quorvantis::auth::signedInUidReader;

namespace {
namespace QV_UNIT_ID {

using Reader = std::function<std::optional<QString>()>;

// A service provider nobody watches, as the certificate and capsule services are: it is disposed soon
// after it is read, while the reader it made lives on in a run.
const fw::state::Provider<Reader> readerProvider("readerProvider",
                                                 [](fw::state::Ref& ref) { return signedInUidReader(ref); });

TEST(SignedInUidReader, AnswersWhoIsSignedInNowEvenAfterItsProviderWasDisposed) {
    std::optional<fw::state::StreamSink<std::optional<fw::HostedUser>>> users;
    fw::state::ProviderContainer container({authStateProvider.overrideWith(
        [&users](fw::state::Ref&, fw::state::StreamSink<std::optional<fw::HostedUser>> sink) {
            users = sink;
        })});
    const auto listening = container.listen(authStateProvider, [](const auto*, const auto&) {});
    const Reader reader = container.read(readerProvider);
    EXPECT_EQ(reader(), std::nullopt) << "nobody while the stream has not said";

    // The unwatched provider goes with the next turn of the event loop.
    QCoreApplication::processEvents();
    ASSERT_TRUE(users.has_value());
    users->add(fw::HostedUser{QStringLiteral("uid-1"), QString(), false});
    QCoreApplication::processEvents();
    EXPECT_EQ(reader(), QStringLiteral("uid-1"));
    users->add(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(reader(), std::nullopt);
}

} // namespace QV_UNIT_ID
} // namespace
