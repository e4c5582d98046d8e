// The runner as a real process under the virtual display, observed from outside through X11's tools.
#include "../support/copy_folder.h"
#include "../support/wait_until.h"
#include "shell/store/local_box.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <xcb/xcb.h>

using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// A window as xwininfo reports it, in screen pixels. The id is kept so that requestClose() can
// address the same window.
struct WindowState {
    QRect rect;
    bool viewable = false;
    xcb_window_t id = 0;
};

// Returns what the program printed within 5 s. A program that cannot be started gives an empty
// text, which windowOf() treats as no window yet, so polling callers simply try again.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The top-level window titled "quorvantis" that belongs to pid, if it exists yet.
std::optional<WindowState> windowOf(qint64 pid) {
    // Multiline makes ^ match at each line of the tree listing. The captured id is reused as an
    // argument to the other tools.
    static const QRegularExpression line(R"(^\s*(0x[0-9a-f]+) "quorvantis":)",
                                         QRegularExpression::MultilineOption);
    auto matches = line.globalMatch(run("xwininfo", {"-root", "-tree"}));
    while (matches.hasNext()) {
        const QString id = matches.next().captured(1);
        // The whole number: pid 514 must not match a window of pid 5140.
        if (run("xprop", {"-id", id, "_NET_WM_PID"}).trimmed() !=
            QStringLiteral("_NET_WM_PID(CARDINAL) = %1").arg(pid)) {
            continue;
        }
        const QString info = run("xwininfo", {"-id", id});
        // Reads one number from the xwininfo text. The sign is allowed because a window can lie
        // left of or above the screen's origin; a label that is not found gives 0.
        const auto field = [&](const char* name) {
            const QRegularExpression re(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(name)));
            return re.match(info).captured(1).toInt();
        };
        // Base 16 accepts the id with its 0x prefix.
        return WindowState{QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"),
                                 field("Width"), field("Height")),
                           info.contains("Map State: IsViewable"), id.toUInt(nullptr, 16)};
    }
    return std::nullopt;
}

// Compared with whole messages, so it must equal the runner's banner character for character.
constexpr char kBanner[] = "---------------- NOUVEL APPEL DE DÉMARRAGE ----------------";

// What one start left in the diagnostics log: its messages without their time stamps, from its banner on
// (lines before the first banner count as a start of their own), and its numbered start-up steps.
struct LoggedStart {
    QStringList lines;
    QStringList steps;
};

// Splits a log into starts in one pass. Lines without a time stamp, such as the later lines of a
// message that spans several, are dropped. Every kept line goes to the latest start, and a
// numbered one also adds its step.
QList<LoggedStart> startsIn(const QString& log) {
    // The fraction may have three or six digits. The optional three are group 1, so the message is
    // group 2.
    static const QRegularExpression stamped(R"(^\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})?\] (.*)$)");
    // Takes the number with its optional letter: a message beginning "[STARTUP] 5a. " gives "5a".
    static const QRegularExpression step(R"(^\[STARTUP\] (\d+[a-c]?)\. )");
    QList<LoggedStart> starts;
    for (const QString& line : log.split('\n', Qt::SkipEmptyParts)) {
        const auto match = stamped.match(line);
        if (!match.hasMatch()) {
            continue;
        }
        const QString message = match.captured(2);
        // The first kept line opens a start even when it is not a banner, so last() below has an
        // entry to work on.
        if (starts.isEmpty() || message == kBanner) {
            starts.append(LoggedStart{});
        }
        starts.last().lines << message;
        if (const auto numbered = step.match(message); numbered.hasMatch()) {
            starts.last().steps << numbered.captured(1);
        }
    }
    return starts;
}

// Looks up an atom by name, creating it if the server does not have it yet (the 0 argument). xcb
// hands the reply over to the caller, who must free it; a failed request gives no reply and the
// result is XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return found;
}

// What a window manager sends when the user presses a window's close button.
void requestClose(xcb_window_t window) {
    // Opens a connection of its own to the display named in the environment, the one the runner is
    // shown on.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    // 32 means that the data is read as 32-bit words: the first names the protocol, the second
    // carries the time.
    event.format = 32;
    event.window = window;
    event.type = atom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // Checked, so the server has delivered it before the connection closes.
    xcb_generic_error_t* error =
        xcb_request_check(connection, xcb_send_event_checked(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                             reinterpret_cast<const char*>(&event)));
    EXPECT_EQ(error, nullptr);
    std::free(error);
    xcb_disconnect(connection);
}

// A bundle of our own: the real executable with the test module as data/app.so.
class RunnerProcessTest : public ::testing::Test {
protected:
    // Prepares the folder without the module, so that a test can also start the runner with app.so
    // missing; the others call installModule() first.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Made up front because QFile::copy does not create missing folders when the module is
        // installed.
        ASSERT_TRUE(QDir(dir.path()).mkpath("data"));
        // QFile::copy carries the permissions along, so the copy can be executed.
        ASSERT_TRUE(QFile::copy(QString(QV_RUNNER_EXE), exe()));
    }
    void TearDown() override {
        // A failed assertion may leave the runner alive; it is ended here before the folder and
        // the process object are destroyed.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    void installModule() { ASSERT_TRUE(QFile::copy(QString(QV_TEST_MODULE), dir.filePath("data/app.so"))); }
    QString exe() const { return dir.filePath("quorvantis"); }
    // Starts the copied runner and steers the test module through environment variables. Without
    // moduleExitCode the variable stays unset, which is not the same as asking for 0.
    void start(const QStringList& arguments, const QString& mode, const QString& scale = "1",
               const std::optional<int>& moduleExitCode = std::nullopt) {
        auto env = QProcessEnvironment::systemEnvironment();
        // A platform chosen for the test run, such as offscreen, would be inherited and leave no
        // X11 window to find.
        env.remove("QT_QPA_PLATFORM");
        // Removed first, so that a value from the surrounding environment cannot decide the exit
        // code.
        env.remove("QV_TEST_MODULE_EXIT_CODE");
        if (moduleExitCode) {
            env.insert("QV_TEST_MODULE_EXIT_CODE", QString::number(*moduleExitCode));
        }
        env.insert("QT_SCALE_FACTOR", scale);
        env.insert("QV_TEST_MODULE_MODE", mode);
        env.insert("QV_TEST_MODULE_OUT", dir.filePath("args.txt"));
        process.setProcessEnvironment(env);
        process.start(exe(), arguments);
        ASSERT_TRUE(process.waitForStarted(5000));
    }
    // Reads the arguments back as the module wrote them, one line of hex-coded UTF-8 each, closed
    // by END: "deux mots" is 64657578206d6f7473. Hex keeps spaces, line breaks and non-ASCII text
    // intact, and an empty argument is an empty line.
    QStringList receivedArguments() const {
        QFile file(dir.filePath("args.txt"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList received;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line == "END") {
                return received;
            }
            received << QString::fromUtf8(QByteArray::fromHex(line));
        }
        // Without END the list may be cut short, so it counts as a failure even if the lines so
        // far look right.
        ADD_FAILURE() << "no END line";
        return received;
    }

    QTemporaryDir dir;
    QProcess process;
};

TEST_F(RunnerProcessTest, ArgumentsReachTheModuleIntactAndClosingExitsWithZero) {
    installModule();
    // A space, accents, a symbol and right-to-left text would each show a different splitting or
    // encoding mistake. The program's own path is not part of the expected list.
    const QStringList arguments{"--premier", "deux mots", "Ünïcödé ✓ ملف"};
    start(arguments, "close");
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(receivedArguments(), arguments);
}

TEST_F(RunnerProcessTest, ClosingExitsWithTheCodeTheModuleAskedFor) {
    installModule();
    // One process object serves all rounds, which works because each run has finished before the
    // next start. The closing 0 is asked for explicitly, unlike in the test above.
    for (const int code : {1, 3, 0}) {
        SCOPED_TRACE(code);
        start({}, "close", "1", code);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), code);
    }
}

TEST_F(RunnerProcessTest, AMissingModuleExitsWithOneAndSaysWhy) {
    // installModule() is left out on purpose: the data folder exists but holds no app.so.
    start({}, "show");
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("Failed to create view controller.\n"));
}

TEST_F(RunnerProcessTest, TheWindowIsPlacedAndSizedByTheScreenScale) {
    installModule();
    struct Case {
        const char* scale;
        QRect expected;
    };
    // Position and size both grow with the scale from a base of 10, 10 and 1280 by 720: at 1.5
    // that is 15, 15 and 1920 by 1080.
    for (const Case& c : {Case{"1", QRect(10, 10, 1280, 720)}, Case{"1.5", QRect(15, 15, 1920, 1080)},
                          Case{"2", QRect(20, 20, 2560, 1440)}}) {
        SCOPED_TRACE(c.scale);
        start({}, "show", c.scale);
        std::optional<WindowState> state;
        // The condition stores what it finds, so after success state holds the window that was
        // seen. A window can be listed before it is mapped, hence the wait for viewable.
        ASSERT_TRUE(
            waitUntil([&] { return (state = windowOf(process.processId())) && state->viewable; }, 20000));
        EXPECT_EQ(state->rect, c.expected);
        // The same process object is started again in the next round, which QProcess refuses while
        // the old run is alive.
        process.kill();
        process.waitForFinished(5000);
    }
}

TEST(RunnerBundle, TheBuiltBundleHoldsTheModuleAssetsAndIcuDataAndOpensItsWindow) {
    const QDir bundle(QString(QV_BUNDLE_DIR));
    for (const char* path : {"quorvantis", "data/app.so", "data/icudtl.dat", "data/assets/.env",
                             "data/assets/fonts/Inter-Regular.otf", "data/assets/translations/fr.json"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(QFile::exists(bundle.filePath(path)));
    }
    // The ICU data is a common-format package: its header magic is 0xda27 at offset 2.
    QFile icu(bundle.filePath("data/icudtl.dat"));
    ASSERT_TRUE(icu.open(QIODevice::ReadOnly));
    const QByteArray head = icu.read(4);
    EXPECT_EQ(head.mid(2, 2), QByteArray::fromHex("da27"));

    // An empty data folder, so the log read below holds this one start and no earlier ones.
    QTemporaryDir home;
    QProcess process;
    auto env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.insert("XDG_DATA_HOME", home.path());
    process.setProcessEnvironment(env);
    process.start(bundle.filePath("quorvantis"), {});
    ASSERT_TRUE(process.waitForStarted(5000));
    std::optional<WindowState> state;
    EXPECT_TRUE(waitUntil([&] { return (state = windowOf(process.processId())) && state->viewable; }, 20000));
    // The runner gets no chance to flush anything at exit, so the steps expected below must
    // already be in the log when the window becomes visible.
    process.kill();
    process.waitForFinished(5000);

    // The diagnostics log: the two banners, then every numbered start-up step in order.
    QFile log(QDir(home.path()).filePath("com.quorvantis/quorvantis/quorvantis_diagnostics.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<LoggedStart> starts = startsIn(QString::fromUtf8(log.readAll()));
    // Ends the test on a wrong count, before the first entry is used.
    ASSERT_EQ(starts.size(), 1);
    const QStringList& lines = starts[0].lines;
    const QStringList& steps = starts[0].steps;
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], kBanner);
    EXPECT_EQ(lines[1], "Plateforme identifiée comme de production/test.");
    // The whole sequence is compared, so a step that is missing, repeated, added or out of order
    // fails; the log is printed to show which.
    EXPECT_EQ(steps, (QStringList{"1",  "2", "3",  "4",  "4a",  "5",  "5a",  "6",   "7",  "7a", "8",
                                  "8a", "9", "9a", "10", "10a", "11", "11a", "11b", "12", "13"}))
        << lines.join('\n').toStdString();
}

// A box that does not open with the stored key (or beside a missing key) ends the start on the
// storage-error screen, which is shown in the window like any first frame.
TEST(RunnerBundle, AnUnreadableLocalBoxLeadsToTheStorageErrorScreen) {
    QTemporaryDir home;
    const QString support = QDir(home.path()).filePath("com.quorvantis/quorvantis");
    const QString documents = QDir(support).filePath("documents");
    // Any 32 bytes the runner does not hold will do; the pattern starts a5, a4, a7.
    QByteArray foreignKey(32, Qt::Uninitialized);
    for (int i = 0; i < foreignKey.size(); ++i) {
        foreignKey[i] = static_cast<char>(0xA5 ^ i);
    }
    // Written before the runner starts, in the documents folder below its data folder, so that the
    // start finds an existing box instead of creating one.
    quorvantis::shell::LocalBox::open(documents, "quorvantis_secure_vault", foreignKey)->put("k", "v");

    QProcess process;
    auto env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.insert("XDG_DATA_HOME", home.path());
    process.setProcessEnvironment(env);
    process.start(QDir(QString(QV_BUNDLE_DIR)).filePath("quorvantis"), {});
    ASSERT_TRUE(process.waitForStarted(5000));
    std::optional<WindowState> state;
    // The failed start must still bring up a window.
    EXPECT_TRUE(waitUntil([&] { return (state = windowOf(process.processId())) && state->viewable; }, 20000));
    process.kill();
    process.waitForFinished(5000);

    QFile log(QDir(support).filePath("quorvantis_diagnostics.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // The leading bracket is the end of the time stamp, so the text must open its message and not
    // merely occur within one.
    EXPECT_TRUE(text.contains("] CRITICAL STARTUP ERROR: ")) << text.toStdString();
    // Step 12 belongs to a complete start, as the list in the test above shows, so its absence
    // means that the start ended early.
    EXPECT_FALSE(text.contains("[STARTUP] 12."));
}

// Two starts of the bundle by one user (a home and data, configuration and cache folders of the test's
// own): the diagnostics log holds the lines of both, each start's after its banner.
TEST(RunnerBundle, ASecondStartKeepsTheDiagnosticsLogOfTheFirst) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    auto env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    // The home and the three XDG folders are all redirected, which keeps the real user's files out
    // of the test. Both rounds share these settings, so the second start finds what the first one
    // left.
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QDir(QString(QV_BUNDLE_DIR)).filePath("quorvantis"), {});
        ASSERT_TRUE(process.waitForStarted(5000));
        // A window (the interface or the storage-error screen) comes after the steps up to the local store.
        std::optional<WindowState> state;
        EXPECT_TRUE(
            waitUntil([&] { return (state = windowOf(process.processId())) && state->viewable; }, 60000));
        // The first run is killed, so its lines must survive without an orderly exit.
        process.kill();
        process.waitForFinished(5000);
    }

    QFile log(QDir(home.filePath("data")).filePath("com.quorvantis/quorvantis/quorvantis_diagnostics.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    const QList<LoggedStart> starts = startsIn(text);
    // Two banners, two starts: a log that was emptied by the second start would give one.
    ASSERT_EQ(starts.size(), 2) << text.toStdString();
    for (const LoggedStart& start : starts) {
        // value(0) gives an empty text for an empty list, where indexing would be out of range.
        EXPECT_EQ(start.lines.value(0), kBanner) << text.toStdString();
        // Just the opening steps and step 9 are required, not the full list, because a start that
        // ends on the storage-error screen is accepted here too.
        EXPECT_EQ(start.steps.mid(0, 3), (QStringList{"1", "2", "3"})) << text.toStdString();
        EXPECT_TRUE(start.steps.contains("9")) << text.toStdString();
    }
}

// A start that stops at a fatal step (unreadable translations, a backend that cannot be set up) shows
// its failure in the window instead of living on without one, and closing that window ends the process
// with 1. Run from a copy of the built bundle, broken the way an installation can be.
TEST(RunnerBundle, AFatalStartShowsItsFailureAndClosingItExitsWithOne) {
    // One way to break the bundle and its traces in the log: logged must appear, notReached must
    // not. The first content is JSON cut off after a key, the second names port 99999, above the
    // highest possible 65535.
    struct Case {
        const char* name;
        const char* file; // below the bundle, replaced by content
        const char* content;
        const char* logged;
        const char* notReached; // the success line of the failed step
    } cases[] = {
        {"unreadable translations", "data/assets/translations/fr.json",
         "{\"ui.main.error\": ", "Échec d'initialisation d'i18n: Traductions illisibles : ", "[STARTUP] 3."},
        {"backend origin with an impossible port", "data/assets/.env",
         "VEK_BACKEND_URL=http://127.0.0.1:99999\n",
         "CRITICAL: Échec d'initialisation de Firebase: ", "[STARTUP] 5a."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        const QString bundle = QDir(home.path()).filePath("bundle");
        // The damage is done to a copy, since the other bundle tests use the built one.
        ASSERT_TRUE(quorvantis::testing::copyFolder(QString(QV_BUNDLE_DIR), bundle));
        QFile broken(QDir(bundle).filePath(c.file));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write(c.content);
        // Closing flushes the new content to disk before the runner reads it.
        broken.close();

        QProcess process;
        auto env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.insert("HOME", home.path());
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            // The folder takes the variable's name in lower case, which is where xdg_data_home in
            // the log's path below comes from.
            env.insert(variable, QDir(home.path()).filePath(QString::fromLatin1(variable).toLower()));
        }
        process.setProcessEnvironment(env);
        process.start(QDir(bundle).filePath("quorvantis"), {});
        ASSERT_TRUE(process.waitForStarted(5000));
        std::optional<WindowState> state;
        EXPECT_TRUE(
            waitUntil([&] { return (state = windowOf(process.processId())) && state->viewable; }, 20000));
        // The wait above does not end the test when it fails, so there may be no window to
        // address.
        if (state && state->viewable) {
            requestClose(state->id);
        }
        EXPECT_TRUE(process.waitForFinished(20000));
        // A normal exit with 1 tells a chosen error code from a crash or a kill.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1);
        // Reached with a live process if the window was not found or ignored the request; it is
        // ended so that the log can be read and the folder removed.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }

        QFile log(
            QDir(home.path()).filePath("xdg_data_home/com.quorvantis/quorvantis/quorvantis_diagnostics.log"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.logged))) << text.toStdString();
        // The message alone could be logged by a start that carried on; the missing success line
        // shows that the step did not complete.
        EXPECT_FALSE(text.contains(QString::fromUtf8(c.notReached)));
        EXPECT_FALSE(text.contains("[STARTUP] 6.")) << "nothing runs after a fatal step";
    }
}

} // namespace QV_UNIT_ID
} // namespace
