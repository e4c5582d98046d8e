// The evidence package offered in the desktop's save dialog through the real file-selector plugin: what
// the dialog is told, what lands on disk, a cancel, and a write that fails.
#include "../../support/file_dialog_driver.h"
#include "file_selector/file_selector_plugin.h"
#include "identity/services/archive_service.h"
#include "platform/file_selector.h"
#include "platform/platform_exception.h"
#include "tasks/start_detached.h"
#include "web_constat_service_fixture.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QTemporaryDir>

using quorvantis::testing::runTask;
using quorvantis::web_capture::WebConstat;
using quorvantis::web_capture::WebConstatService;
using quorvantis::web_capture::WebConstatStatus;

namespace {
namespace QV_UNIT_ID {

// Saves an evidence package through a real file dialog and checks what the dialog shows and what
// is on disk afterwards. Each test has the fixture's service anchor a capture, starts the save as
// a detached task and waits for its outcome to end before reading it. When a dialog is expected,
// the test acts on it while the task is suspended. The outcome lives in the test's own scope and
// the task fills it by reference, so a test must see the save end before that scope closes.
class WebConstatPackageSaveTest : public quorvantis::testing::WebConstatServiceFixture {
protected:
    quorvantis::runner::FileSelectorPlugin filePlugin{hub.hostEnd()};
    quorvantis::framework::FileSelector files{module};

    // How a save ended: the path answered, or the failure's text.
    struct Outcome {
        // Set last, after the path or the failure. A cancel leaves both of those empty, so this
        // flag alone tells a cancelled save from one that is still running.
        bool ended = false;
        std::optional<QString> path;
        std::optional<QString> failure;
    };

    WebConstat anchored() {
        WebConstat made = runTask(service->finalizeWebConstat(input()));
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so does not
        // compile in a method that returns one.
        EXPECT_EQ(made.status, WebConstatStatus::anchored);
        return made;
    }
    // Starts the save; the outcome fills in when it ends.
    void save(const WebConstat& record, Outcome& outcome) {
        // The lambda captures nothing and takes what it needs as parameters. A coroutine keeps its
        // parameters in its own frame, while captures would stay in the closure, a temporary that
        // is gone when this statement ends. The record is taken by value for that reason; the
        // service, the selector and the outcome are references and must outlive the task.
        quorvantis::framework::startDetached([](WebConstatService& saving, WebConstat shown,
                                                quorvantis::framework::FileSelector& selector,
                                                Outcome& into) -> QCoro::Task<> {
            try {
                into.path = co_await saving.saveWebConstatPackage(std::move(shown), selector);
            } catch (const std::exception& error) {
                // Nothing awaits the detached task, so an exception has to be caught here for the
                // test to see it, and its text is kept for comparison.
                into.failure = QString::fromUtf8(error.what());
            }
            into.ended = true;
        }(*service, record, files, outcome));
    }
    // The save's dialog once shown.
    QFileDialog* startSave(const WebConstat& record, Outcome& outcome) {
        // The save has to be started first, since it is the save that opens the dialog. The tests
        // assert that the pointer is not null before using it.
        save(record, outcome);
        return quorvantis::testing::shownFileDialog(quorvantis::runner::FileSelectorPlugin::kDialogName);
    }
    static bool endOf(Outcome& outcome) {
        // Path and failure mean nothing until the flag is set, so callers assert on this result
        // before reading them.
        return quorvantis::testing::waitUntil([&] { return outcome.ended; }, 30000);
    }
    static QByteArray readAll(const QString& path) {
        QFile file(path);
        // A file that cannot be opened reads like an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(WebConstatPackageSaveTest, TheDialogGetsTitleNameAndZipTypeAndThePackageLandsWhereChosen) {
    const WebConstat record = anchored();
    Outcome outcome;
    QFileDialog* dialog = startSave(record, outcome);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(),
              tr("ui.web_constat_detail_desktop_layout.enregistrer_le_package_de_preuve"));
    EXPECT_EQ(quorvantis::testing::suggestedFileName(dialog), WebConstatService::packageFileName(record));
    EXPECT_EQ(dialog->nameFilters(), QStringList(QStringLiteral("ZIP (*.zip)")));
    // A fresh folder, so the chosen name cannot meet an existing file and bring up the dialog's
    // overwrite question.
    QTemporaryDir chosen;
    // Typed without its ending: the dialog adds the zip ending itself.
    quorvantis::testing::chooseInFileDialog(dialog, chosen.path(), QStringLiteral("preuve"),
                                            QDialogButtonBox::Save);
    ASSERT_TRUE(endOf(outcome));
    EXPECT_FALSE(outcome.failure.has_value()) << outcome.failure.value_or(QString()).toStdString();
    const QString expected = chosen.filePath(QStringLiteral("preuve.zip"));
    // An empty optional never equals a string, so this checks both that a path was answered and
    // which one.
    EXPECT_EQ(outcome.path, expected);
    // The file is the package: the same entries as a package built apart, the kept archive first.
    const auto entries = [](const QByteArray& zip) {
        // Names and bytes in archive order, so that comparing two lists covers the entries, their
        // contents and their order at once.
        std::vector<std::pair<QString, QByteArray>> listed;
        for (const auto& entry :
             runTask(quorvantis::identity::ArchiveService::decodeZipInWorker(zip)).entries) {
            listed.emplace_back(entry.name, entry.bytes);
        }
        return listed;
    };
    const auto saved = entries(readAll(expected));
    // Compared by entry and not as raw zip bytes, so a difference in the container alone, such as
    // a stored time, does not count.
    EXPECT_EQ(saved, entries(runTask(service->buildWebConstatPackage(record))));
    // Two empty lists would also have compared equal, and front() on an empty vector is undefined.
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.front().first, QStringLiteral("archive_chiffree.bin"));
    EXPECT_EQ(saved.front().second, archiveBytes(record.fileHash));
}

TEST_F(WebConstatPackageSaveTest, ACancelAnswersNoPathAndAFailedWriteReachesTheCaller) {
    // One record serves both parts, because save() hands the task a copy.
    const WebConstat record = anchored();
    QTemporaryDir chosen;
    {
        SCOPED_TRACE("cancelled");
        Outcome outcome;
        QFileDialog* dialog = startSave(record, outcome);
        ASSERT_NE(dialog, nullptr);
        quorvantis::testing::pressFileDialogButton(dialog, QDialogButtonBox::Cancel);
        ASSERT_TRUE(endOf(outcome));
        EXPECT_FALSE(outcome.path.has_value());
        EXPECT_FALSE(outcome.failure.has_value());
    }
    {
        SCOPED_TRACE("write failed");
        // A new outcome, since the one from the cancel has already ended and would satisfy the
        // wait at once.
        Outcome outcome;
        QFileDialog* dialog = startSave(record, outcome);
        ASSERT_NE(dialog, nullptr);
        // A folder that is gone by the time the file is written, as an unplugged drive leaves it.
        quorvantis::testing::chooseInFileDialog(dialog, chosen.path(),
                                                chosen.filePath(QStringLiteral("retire/preuve.zip")),
                                                QDialogButtonBox::Save);
        ASSERT_TRUE(endOf(outcome));
        EXPECT_FALSE(outcome.path.has_value());
        ASSERT_TRUE(outcome.failure.has_value());
        EXPECT_FALSE(outcome.failure->isEmpty());
        // The missing subfolder must not have been created either, as it would count as an entry.
        EXPECT_TRUE(QDir(chosen.path()).isEmpty()) << "nothing half written is left";
    }
}

TEST_F(WebConstatPackageSaveTest, ACaptureWithoutItsArchiveOpensNoDialog) {
    const WebConstat record = anchored();
    // Removed after anchoring, so the record itself is complete and only its file is absent.
    QFile::remove(archivePath(record.fileHash));
    Outcome outcome;
    // Uses save() and not startSave(), which waits for a dialog that is not expected here.
    save(record, outcome);
    ASSERT_TRUE(endOf(outcome));
    EXPECT_EQ(outcome.failure, tr("ui.web_constat_service.archive_locale_du_constat_introuvable",
                                  {{QStringLiteral("fileHash"), record.fileHash.left(8)}}));
    EXPECT_EQ(quorvantis::testing::visibleFileDialog(quorvantis::runner::FileSelectorPlugin::kDialogName),
              nullptr);
}

} // namespace QV_UNIT_ID
} // namespace
