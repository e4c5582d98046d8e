/*
 * Runs share requests from the module's client through an in-process hub to the plugin, and checks
 * what comes back along with its effect on disk or on the clipboard. The fixture's coroutines turn
 * each finished call into either an outcome or a failure code. A file test starts a call, keeps
 * its task, works the save dialog while the call is pending, then waits for one of those fields to
 * fill. Text needs no dialog and ends in the clipboard.
 */
#include "../support/file_dialog_driver.h"
#include "messenger_hub.h"
#include "platform/channel_call.h"
#include "platform/platform_exception.h"
#include "platform/share_client.h"
#include "share/share_plugin.h"

#include <QApplication>
#include <QCborArray>
#include <QCborMap>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using quorvantis::framework::ShareClient;
using quorvantis::runner::SharePlugin;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// Bytes with a NUL inside, as a token has.
const QByteArray kToken = QByteArrayLiteral("\x30\x82\x05\x10 jeton\0der");

// The plugin on the host end, the module's client on the other, and a token file in a fresh folder.
class SharePluginTest : public ::testing::Test {
protected:
    // Each of the first four members is built from an earlier one, so their order is also the
    // construction order; destruction runs in reverse and the hub goes after its users.
    quorvantis::engine::MessengerHub hub;
    SharePlugin plugin{hub.hostEnd()};
    quorvantis::channels::BinaryMessenger module{hub.moduleEnd(), QvMessengerGetApi()};
    ShareClient share{module};
    QTemporaryDir source;
    QTemporaryDir target;
    QString tokenPath;

    // Both are empty while a call is pending, and a finished call fills one of them. A test that
    // makes several calls must reset the field it waits on, or the old value ends the next wait at
    // once.
    std::optional<ShareClient::Outcome> outcome;
    std::optional<QString> failure;

    void SetUp() override {
        tokenPath = source.filePath(QStringLiteral("quorvantis_3f4e5d6c.tsr"));
        // Closed when SetUp returns, so the bytes are written out before a test shares the file.
        QFile file(tokenPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kToken);
    }

    // The paths are taken by value because the coroutine goes on after the caller's temporary list
    // is gone. A PlatformException becomes a code here; any other error fills neither field and
    // the test's wait fails.
    QCoro::Task<> shareFiles(QStringList paths) {
        const QStringList mimeTypes(QStringLiteral("application/timestamp-reply"));
        try {
            outcome =
                co_await share.shareFiles(std::move(paths), mimeTypes, QStringLiteral("Jeton d'horodatage"));
        } catch (const quorvantis::framework::PlatformException& error) {
            failure = error.code();
        }
    }
    QCoro::Task<> shareText(QString text) {
        try {
            outcome = co_await share.shareText(std::move(text), QStringLiteral("Sujet"));
        } catch (const quorvantis::framework::PlatformException& error) {
            failure = error.code();
        }
    }

    static QFileDialog* shownDialog() {
        return quorvantis::testing::shownFileDialog(SharePlugin::kDialogName);
    }
    static void press(QFileDialog* dialog, QDialogButtonBox::StandardButton which) {
        quorvantis::testing::pressFileDialogButton(dialog, which);
    }
    void saveAs(QFileDialog* dialog, const QString& typed) {
        quorvantis::testing::chooseInFileDialog(dialog, target.path(), typed, QDialogButtonBox::Save);
    }
    // A file that cannot be opened reads as empty. The token is not empty, so comparing with it
    // still fails when the copy is missing.
    QByteArray targetBytes(const QString& name) const {
        QFile file(QDir(target.path()).absoluteFilePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(SharePluginTest, AFileGoesWhereTheSaveDialogSaysUnderItsSuggestedNameAndExtension) {
    // The task is held, not awaited: the call cannot finish until this same function has worked
    // the dialog.
    auto call = shareFiles({tokenPath});
    QFileDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Jeton d'horodatage"));
    // The filter follows from the shared path: the extension "tsr" gives the label "TSR" and the
    // pattern "*.tsr".
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("TSR (*.tsr)")});
    EXPECT_EQ(quorvantis::testing::suggestedFileName(dialog), QStringLiteral("quorvantis_3f4e5d6c.tsr"));
    // A name typed without extension gets the file's own.
    saveAs(dialog, QStringLiteral("jeton"));
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, ShareClient::Outcome::success);
    EXPECT_EQ(targetBytes(QStringLiteral("jeton.tsr")), kToken);
}

TEST_F(SharePluginTest, CancellingIsDismissedAndCopiesNothing) {
    auto call = shareFiles({tokenPath});
    QFileDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    press(dialog, QDialogButtonBox::Cancel);
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    // Cancelling is an ordinary outcome, not an exception, so failure stays empty.
    EXPECT_EQ(*outcome, ShareClient::Outcome::dismissed);
    EXPECT_TRUE(QDir(target.path()).isEmpty());
}

TEST_F(SharePluginTest, RefusesWhatItCannotOfferAndReportsAVanishedFile) {
    // Exactly one path that is not empty is accepted. The last row is a list holding one empty
    // string, unlike the first, which holds nothing. These calls end without the test touching a
    // dialog.
    const struct {
        const char* name;
        QStringList paths;
        const char* code;
    } refused[] = {{"no file", {}, "bad_arguments"},
                   {"two files", {QStringLiteral("/a"), QStringLiteral("/b")}, "bad_arguments"},
                   {"empty path", {QString()}, "bad_arguments"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        failure.reset();
        auto call = shareFiles(c.paths);
        ASSERT_TRUE(waitUntil([&] { return failure.has_value(); }));
        EXPECT_EQ(*failure, QString::fromLatin1(c.code));
    }

    failure.reset();
    // The first call stays pending on its open dialog while the second is made. Both write to the
    // same fields, but the first cannot end before its dialog is answered, so "busy" belongs to
    // the second.
    auto first = shareFiles({tokenPath});
    QFileDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    auto second = shareFiles({tokenPath});
    ASSERT_TRUE(waitUntil([&] { return failure.has_value(); }));
    EXPECT_EQ(*failure, QStringLiteral("busy"));

    // Without this the "busy" left by the second call would satisfy the wait below before the
    // first call had ended.
    failure.reset();
    // The file is removed after the dialog has opened, so the request was accepted and the failure
    // comes when the bytes are to be copied. Nothing may be left under the chosen name.
    ASSERT_TRUE(QFile::remove(tokenPath));
    saveAs(dialog, QStringLiteral("perdu.tsr"));
    ASSERT_TRUE(waitUntil([&] { return failure.has_value(); }));
    EXPECT_EQ(*failure, QStringLiteral("read_failed"));
    EXPECT_FALSE(QFile::exists(QDir(target.path()).absoluteFilePath(QStringLiteral("perdu.tsr"))));
}

TEST_F(SharePluginTest, ATextLandsOnTheClipboard) {
    auto call = shareText(QStringLiteral("https://quorvantis.example/preuve/3f4e"));
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, ShareClient::Outcome::success);
    // Read from the application's own clipboard, so the check covers the effect as well as the
    // reported success.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://quorvantis.example/preuve/3f4e"));
}

} // namespace QV_UNIT_ID
} // namespace
