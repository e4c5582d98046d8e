/*
 * Drives a file dialog plugin from the module's side of a channel and answers its dialogs as a
 * user would. A helper coroutine sends the request and stays suspended while the test finds Qt's
 * dialog among the top-level widgets and works it. The answer resumes the coroutine, which stores
 * it in paths, path or failure, and the test polls that member. The helper's task is kept in a
 * local until then, and an open dialog has to be closed before another call can succeed.
 */
#include "../support/wait_until.h"
#include "file_selector/file_selector_plugin.h"
#include "messenger_hub.h"
#include "platform/channel_call.h"
#include "platform/file_selector.h"
#include "platform/platform_exception.h"

#include <QApplication>
#include <QCborMap>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using quorvantis::runner::FileSelectorPlugin;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// The plugin on the host end, the module's client on the other, and three files in a fresh folder.
class FileSelectorPluginTest : public ::testing::Test {
protected:
    // The hub comes first because the plugin and the messenger are built on its ends and must be
    // destroyed before it.
    quorvantis::engine::MessengerHub hub;
    FileSelectorPlugin plugin{hub.hostEnd()};
    quorvantis::channels::BinaryMessenger module{hub.moduleEnd(), QvMessengerGetApi()};
    quorvantis::framework::FileSelector selector{module};
    QTemporaryDir folder;

    // Unset means no answer yet, while an empty list is the answer of a cancelled dialog.
    std::optional<QStringList> paths;
    // The outer optional tells whether the answer has come, the inner one whether it holds a path.
    // A cancelled dialog therefore sets path to a value that is itself nullopt.
    std::optional<std::optional<QString>> path;
    std::optional<QString> failure;

    void SetUp() override {
        for (const char* name : {"contrat.pdf", "annexe 1.txt", "photo.jpg"}) {
            QFile file(folder.filePath(QString::fromUtf8(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Each file holds its own name, so none is empty, and it is closed when the QFile goes
            // out of scope at the end of the turn.
            file.write(name);
        }
    }

    // Starts a call whose answer lands in paths, or its failure's code in failure.
    QCoro::Task<> pick() {
        try {
            // A refusal throws out of the await before the assignment, so paths stays unset and a
            // test can tell the two outcomes apart.
            paths = co_await selector.openFiles();
        } catch (const quorvantis::framework::PlatformException& error) {
            failure = error.code();
        }
    }

    // An exception is not caught here: it would stay in the task, path would remain unset and the
    // test's wait would run out.
    QCoro::Task<> pickOne() { path = co_await selector.openFile(); }
    // The title is taken by value because the coroutine outlives the caller's expression, and a
    // reference to a temporary would dangle after the first suspension.
    QCoro::Task<> pickFolder(QString title) { path = co_await selector.chooseFolder(std::move(title)); }
    QCoro::Task<> save(quorvantis::framework::SaveFileRequest request) {
        try {
            path = co_await selector.saveFile(std::move(request));
        } catch (const quorvantis::framework::PlatformException& error) {
            failure = error.code();
        }
    }

    // A raw call without the bytes, as no client of ours would send it.
    QCoro::Task<> saveWithout() {
        QCborMap arguments;
        arguments.insert(QStringLiteral("title"), QStringLiteral("t"));
        try {
            // Calling the channel by its name goes round the typed client, whose request has a
            // field for the bytes, so the map can hold a title alone.
            co_await quorvantis::framework::callMethodValue(
                quorvantis::channels::MethodChannel(module, QStringLiteral("quorvantis/file_selector")),
                QStringLiteral("saveFile"), arguments);
        } catch (const quorvantis::framework::PlatformException& error) {
            failure = error.code();
        }
    }

    // Qt's own dialog while it is shown, else null.
    static QFileDialog* visibleDialog() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            // A dialog that is closed but not yet deleted is still a top-level widget, so
            // visibility is tested too. The object name keeps other file dialogs out.
            if (dialog != nullptr && dialog->isVisible() &&
                dialog->objectName() == QLatin1String(FileSelectorPlugin::kDialogName)) {
                return dialog;
            }
        }
        return nullptr;
    }
    static QFileDialog* shownDialog() {
        // The result of the wait is not needed: when it runs out, the second lookup gives null and
        // the tests assert on that.
        waitUntil([] { return visibleDialog() != nullptr; });
        return visibleDialog();
    }
    static void press(QFileDialog* dialog, QDialogButtonBox::StandardButton which) {
        // The button box and the name field are found by the object names inside Qt's own dialog,
        // so this works only while the plugin does not use a native one. A failed ASSERT leaves
        // just this helper, not the test that called it.
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(buttons, nullptr);
        ASSERT_NE(buttons->button(which), nullptr);
        buttons->button(which)->click();
    }
    // Types the names as a user would, in quotes, into the dialog's name field and confirms.
    void choose(QFileDialog* dialog, const QString& typed,
                QDialogButtonBox::StandardButton confirm = QDialogButtonBox::Open) {
        // The folder is set before the name because a bare name is resolved against the dialog's
        // current directory.
        dialog->setDirectory(folder.path());
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(typed);
        press(dialog, confirm);
    }
    QString inFolder(const char* name) const {
        return QDir(folder.path()).absoluteFilePath(QString::fromUtf8(name));
    }
};

TEST_F(FileSelectorPluginTest, GivesTheChosenFilesInTheDialogsOrder) {
    auto call = pick();
    QFileDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    // The quotes keep the space in the second name from splitting it. The names are typed against
    // alphabetical order, so a sorted answer would fail.
    choose(dialog, QStringLiteral("\"photo.jpg\" \"annexe 1.txt\""));
    ASSERT_TRUE(waitUntil([&] { return paths.has_value(); }));
    EXPECT_EQ(*paths, (QStringList{QDir(folder.path()).absoluteFilePath(QStringLiteral("photo.jpg")),
                                   QDir(folder.path()).absoluteFilePath(QStringLiteral("annexe 1.txt"))}));
    // The dialog is gone with its answer.
    EXPECT_TRUE(waitUntil([] { return visibleDialog() == nullptr; }));
}

// Qt's default size cut the side bar and the date column, and the working folder meant nothing to a user.
TEST_F(FileSelectorPluginTest, OpensInTheHomeFolderWideEnoughForItsColumns) {
    QWidget window;
    window.resize(1280, 720);
    window.show();
    window.activateWindow();
    // The window has to be active before the call, since the dialog is expected to take it as its
    // parent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto call = pickOne();
    QFileDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(dialog->directory().absolutePath(), QDir(QDir::homePath()).absolutePath());
    EXPECT_GE(dialog->width(), 880);
    EXPECT_GE(dialog->height(), 560);
    // The dialog is a child of the local window, so the call is ended before that window is
    // destroyed.
    press(dialog, QDialogButtonBox::Cancel);
    ASSERT_TRUE(waitUntil([&] { return path.has_value(); }));
}

TEST_F(FileSelectorPluginTest, CancellingGivesNoPath) {
    auto call = pick();
    QFileDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    press(dialog, QDialogButtonBox::Cancel);
    ASSERT_TRUE(waitUntil([&] { return paths.has_value(); }));
    EXPECT_TRUE(paths->isEmpty());
}

TEST_F(FileSelectorPluginTest, ASecondCallWhileTheDialogIsOpenIsRefused) {
    auto first = pick();
    QFileDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    auto second = pick();
    // Both calls would write to paths, but the refused one sets failure, which leaves paths free
    // to show that the first call still gets its answer.
    ASSERT_TRUE(waitUntil([&] { return failure.has_value(); }));
    EXPECT_EQ(*failure, QStringLiteral("busy"));
    press(dialog, QDialogButtonBox::Cancel);
    ASSERT_TRUE(waitUntil([&] { return paths.has_value(); }));
}

TEST_F(FileSelectorPluginTest, OpenFileGivesOneExistingFileOrNone) {
    auto call = pickOne();
    QFileDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    choose(dialog, QStringLiteral("contrat.pdf"));
    ASSERT_TRUE(waitUntil([&] { return path.has_value(); }));
    EXPECT_EQ(*path, inFolder("contrat.pdf"));

    // Without the reset, the first answer would satisfy the next wait before the second dialog had
    // been dealt with.
    path.reset();
    auto cancelled = pickOne();
    dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    press(dialog, QDialogButtonBox::Cancel);
    ASSERT_TRUE(waitUntil([&] { return path.has_value(); }));
    EXPECT_EQ(*path, std::nullopt);
}

TEST_F(FileSelectorPluginTest, ChooseFolderGivesOneExistingFolderOrNone) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("extraction")));
    auto call = pickFolder(QStringLiteral("Choisir le dossier"));
    QFileDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Choisir le dossier"));
    // Qt keeps the confirming button of a folder dialog under the Open role, whatever its label
    // says.
    choose(dialog, QStringLiteral("extraction"), QDialogButtonBox::Open);
    ASSERT_TRUE(waitUntil([&] { return path.has_value(); }));
    EXPECT_EQ(*path, inFolder("extraction"));

    path.reset();
    auto cancelled = pickFolder(QStringLiteral("Choisir le dossier"));
    dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    press(dialog, QDialogButtonBox::Cancel);
    ASSERT_TRUE(waitUntil([&] { return path.has_value(); }));
    EXPECT_EQ(*path, std::nullopt);
}

TEST_F(FileSelectorPluginTest, SaveFileWritesTheBytesUnderTheChosenNameWithItsExtension) {
    // The length is given because the text holds a zero byte, where a plain C string would end: 4
    // bytes of signature, 8 of " archive", the zero and 5 of "bytes" make 18.
    const QByteArray bytes("PK\x03\x04 archive\0bytes", 18);
    auto call = save({QStringLiteral("Enregistrer l'archive"),
                      QStringLiteral("preuve.zip"),
                      {QStringLiteral("zip")},
                      bytes});
    QFileDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Enregistrer l'archive"));
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("ZIP (*.zip)")});
    // A name typed without extension gets the first one.
    choose(dialog, QStringLiteral("copie"), QDialogButtonBox::Save);
    ASSERT_TRUE(waitUntil([&] { return path.has_value(); }));
    // This has to be an ASSERT, since the next line dereferences both optionals and a cancelled
    // answer would leave the inner one empty.
    ASSERT_EQ(*path, inFolder("copie.zip"));
    QFile written(**path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), bytes);
}

TEST_F(FileSelectorPluginTest, ACancelledSaveWritesNothingAndASaveWithoutBytesIsRefused) {
    auto call = save(
        {QStringLiteral("Titre"), QStringLiteral("jamais.bin"), {QStringLiteral("bin")}, QByteArray("x")});
    QFileDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    press(dialog, QDialogButtonBox::Cancel);
    ASSERT_TRUE(waitUntil([&] { return path.has_value(); }));
    EXPECT_EQ(*path, std::nullopt);
    EXPECT_FALSE(QFile::exists(inFolder("jamais.bin")));

    auto refused = saveWithout();
    // The cancelled save above set path and not failure, so a value here can come only from the
    // raw call.
    ASSERT_TRUE(waitUntil([&] { return failure.has_value(); }));
    EXPECT_EQ(*failure, QStringLiteral("bad_arguments"));
}

} // namespace QV_UNIT_ID
} // namespace
