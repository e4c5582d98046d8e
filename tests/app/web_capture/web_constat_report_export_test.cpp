// The report export as the user meets it: built, announced, then offered in the desktop's save dialog by
// the real printing plugin under its file name.
#include "await_task.h"
#include "file_dialog_driver.h"
#include "localisation/localisation.h"
#include "pdf_checks.h"
#include "pdf_context_fixture.h"
#include "printing_rig.h"
#include "recording_notifications.h"
#include "share/share_save_dialog.h"
#include "shell/notifications/notification_service.h"
#include "tasks/start_detached.h"
#include "web_capture/services/web_constat_service.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qw = quorvantis::web_capture;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// Exports a report through the service and checks the notification, the save dialog and the
// written PDF. SetUp wires the service to the localisation, the notifications and the printing
// rig's client. A test then starts exportReport detached, acts on the dialog if one is due, and
// waits for the finished flag before it reads the failure or the disk. Both fields are shared by
// the exports of one test, so the flag must be cleared before a second export starts.
class WebConstatReportExportTest : public ::testing::Test {
protected:
    quorvantis::framework::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                                     QString()};
    quorvantis::testing::PrintingRig printing;
    quorvantis::testing::RecordingNotifications facility;
    // The translator hands back the key itself, so announcements are compared by key and not by
    // the wording of a language.
    quorvantis::shell::NotificationService notifications{
        facility, [](const QString& key, const QVariantMap&) { return key; },
        [] {
            return false;
        }};
    // Declared after the members it points to, so it is destroyed before them. It is a pointer
    // because it can only be built in SetUp, once its parts are ready.
    std::unique_ptr<qw::WebConstatService> service;
    QTemporaryDir target;
    std::optional<QString> failure;
    bool finished = false;

    void SetUp() override {
        localisation.initialise();
        quorvantis::testing::awaitTask(notifications.initNotificationService());
        // The parts hold plain pointers to members that the fixture goes on owning.
        qw::WebConstatService::Parts parts;
        parts.localisation = &localisation;
        parts.assetFolder = quorvantis::proofs::testing::bundleAssets();
        parts.notifications = &notifications;
        parts.printingClient = [this] {
            return &printing.client;
        };
        service = std::make_unique<qw::WebConstatService>(std::move(parts));
    }

    static qw::WebConstat record(const QString& id) {
        qw::WebConstat r;
        r.id = id;
        r.title = QStringLiteral("Constat du bail");
        r.timestamp = QDateTime::currentDateTimeUtc();
        r.status = qw::WebConstatStatus::anchored;
        r.fileHash = QString(64, u'e');
        r.txid = QStringLiteral("bNbA3TEQVL60xlgCcqdz4ZPHFZ711cZ3hmkpGttDt_U");
        return r;
    }

    // The record is taken by value so that the coroutine's frame owns it; the caller's temporary
    // is gone while the export is still suspended at the dialog.
    QCoro::Task<> exportReport(qw::WebConstat r) {
        try {
            co_await service->exportWebConstatPdf(std::move(r), QStringLiteral("fr"));
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
        // Reached after a success, a cancel and a failure alike, and only once the failure text is
        // stored.
        finished = true;
    }
};

TEST_F(WebConstatReportExportTest, TheReportIsAnnouncedThenSavedUnderItsName) {
    quorvantis::framework::startDetached(exportReport(record(QStringLiteral("3f4e5d6c7b8a99aa"))));
    QFileDialog* dialog =
        quorvantis::testing::shownFileDialog(quorvantis::runner::ShareSaveDialog::kDialogName);
    ASSERT_NE(dialog, nullptr);
    // Read while the dialog is still open, which shows that the announcement came first and that
    // there was exactly one.
    EXPECT_EQ(facility.shown, QStringList{QStringLiteral("ui.notification_service.document_pret")});
    // The name takes the first eight characters of the id: 3f4e5d6c7b8a99aa gives
    // constat_web_3f4e5d6c.pdf.
    EXPECT_EQ(quorvantis::testing::suggestedFileName(dialog), QStringLiteral("constat_web_3f4e5d6c.pdf"));
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("PDF (*.pdf)")});
    quorvantis::testing::chooseInFileDialog(dialog, target.path(), QStringLiteral("rapport"),
                                            QDialogButtonBox::Save);
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_FALSE(failure) << failure->toStdString();
    // Only "rapport" was typed; the ending comes from the dialog.
    QFile saved(QDir(target.path()).filePath(QStringLiteral("rapport.pdf")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_GE(quorvantis::testing::pdfinfoPages(saved.readAll()), 1);
}

TEST_F(WebConstatReportExportTest, ACancelledSaveEndsQuietlyAndAShortIdFailsBeforeAnything) {
    // Eight characters is the shortest id accepted, and the file name then holds all of it.
    quorvantis::framework::startDetached(exportReport(record(QStringLiteral("12345678"))));
    QFileDialog* dialog =
        quorvantis::testing::shownFileDialog(quorvantis::runner::ShareSaveDialog::kDialogName);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(quorvantis::testing::suggestedFileName(dialog), QStringLiteral("constat_web_12345678.pdf"));
    quorvantis::testing::pressFileDialogButton(dialog, QDialogButtonBox::Cancel);
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_FALSE(failure);
    EXPECT_TRUE(QDir(target.path()).isEmpty());

    // Without this the next wait would return at once on the first export's flag. The list of
    // announcements is cleared for the same reason, as it still holds the first one.
    finished = false;
    facility.shown.clear();
    // Seven characters, one too few for the file name.
    quorvantis::framework::startDetached(exportReport(record(QStringLiteral("1234567"))));
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, localisation.tr("ui.web_constat_service.identifiant_trop_court_pour_le_rapport"));
    // With no announcement and no dialog, the length must have been refused before the report was
    // offered.
    EXPECT_TRUE(facility.shown.isEmpty());
    EXPECT_EQ(quorvantis::testing::visibleFileDialog(quorvantis::runner::ShareSaveDialog::kDialogName),
              nullptr);
}

} // namespace QV_UNIT_ID
} // namespace
