// The cross-built Windows runner under Wine, with a test engine DLL and a recording dwmapi.dll beside it.
// The doubles log what the runner asked of them; these tests read the log, the exit code and stderr.
#include "plugin_table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Every run gets these arguments: one with a space, one with non-ASCII letters, one with quotes.
const QStringList kArguments = {QStringLiteral("first"), QStringLiteral("with space"),
                                QStringLiteral("héllo wörld ✓"), QStringLiteral("say \"hi\"")};

// What one process left behind. The log field holds standard output lines after
// WineSession::wine() and the test doubles' lines after WineSession::logged(); the lookups below
// work on either, as both use "key value" lines.
struct RunResult {
    // Stays -1 when the process did not start, crashed or ran out of time, so it cannot pass for
    // the 0 or 1 the tests expect.
    int exitCode = -1;
    QString standardError;
    std::vector<std::string> log;

    // Value of the first matching line. The space after the key is part of the match, so "frame"
    // does not pick up "frame_callback visible_after 1". A key logged with nothing after the space
    // gives an empty string, which differs from nullopt for a key that was not logged.
    std::optional<std::string> value(const std::string& key) const {
        for (const auto& line : log) {
            // A reverse search that may only match at position 0 is a starts-with test.
            if (line.rfind(key + " ", 0) == 0) {
                return line.substr(key.size() + 1);
            }
        }
        return std::nullopt;
    }
    // Collects the matches in log order and keeps duplicates, so comparing the result with a full
    // list checks order and count as well. It is empty when nothing matches.
    std::vector<std::string> values(const std::string& key) const {
        std::vector<std::string> found;
        for (const auto& line : log) {
            if (line.rfind(key + " ", 0) == 0) {
                found.push_back(line.substr(key.size() + 1));
            }
        }
        return found;
    }
    // Position of the first line starting with prefix; the log's size when there is none.
    size_t indexOf(const std::string& prefix) const {
        for (size_t i = 0; i < log.size(); ++i) {
            if (log[i].rfind(prefix, 0) == 0) {
                return i;
            }
        }
        return log.size();
    }
};

// The system settings a run starts with.
struct RunSettings {
    int dpi = 96;
    // No value means that the registry entry is deleted before the run, which is a different case
    // from 0 or 1.
    std::optional<int> appsUseLightTheme;
    bool failViewCreation = false;

    // Orders the keys of WineSession::m_runs. A new setting has to be added to both tuples, or two
    // runs that differ only in it would share one cached result. An unset theme sorts before 0 and
    // 1.
    bool operator<(const RunSettings& other) const {
        return std::tie(dpi, appsUseLightTheme, failViewCreation) <
               std::tie(other.dpi, other.appsUseLightTheme, other.failViewCreation);
    }
};

// Lower-case digits, as in TestLog::hex, so that both sides compare as plain strings.
std::string hex(const QByteArray& bytes) {
    return bytes.toHex().toStdString();
}

// One Wine prefix, one virtual display of its own (so that the runner's windows never meet other tests'
// windows) and one folder holding the runner and its doubles, for the whole suite.
class WineSession {
public:
    // The order matters: environment() hands the display name to each Wine process, and wine()
    // uses the bundle folder as its working directory, so both must exist before wineboot runs. An
    // early return leaves m_ready false, which the fixture reports as a failure.
    WineSession() {
        if (!startDisplay()) {
            return;
        }
        const QDir bundle(m_root.filePath(QStringLiteral("bundle")));
        bundle.mkpath(QStringLiteral("."));
        const QDir doubles(QStringLiteral(QV_WINDOWS_TEST_BUNDLE));
        // QFile::copy returns false for a missing source, and the && chain below then keeps
        // m_ready false and skips the remaining steps.
        m_ready = QFile::copy(QStringLiteral(QV_WINDOWS_RUNNER_EXE), bundle.filePath("quorvantis.exe"));
        for (const char* name : {"quorvantis_engine.dll", "dwmapi.dll", "windows_probe.exe"}) {
            m_ready = m_ready && QFile::copy(doubles.filePath(name), bundle.filePath(name));
        }
        m_ready = m_ready && wine({QStringLiteral("wineboot"), QStringLiteral("-i")}).exitCode == 0;
    }
    // Ends the Wine processes of this prefix first, then the display they draw on. The members are
    // destroyed only after this body, so the prefix folder is still there while wineserver shuts
    // down.
    ~WineSession() {
        QProcess server;
        server.setProcessEnvironment(environment());
        // wineserver is taken from the folder of the configured wine64, so that both belong to the
        // same installation. It finds the right server through WINEPREFIX in the environment.
        server.start(QFileInfo(QStringLiteral(QV_WINE64)).dir().filePath(QStringLiteral("wineserver")),
                     {QStringLiteral("-k")});
        server.waitForFinished();
        m_display.terminate();
        m_display.waitForFinished();
    }
    bool ready() const { return m_ready; }

    // Runs one Windows program to its end and collects exit code, standard error and non-empty
    // standard output lines. It blocks for up to 90 seconds and reports failure only through
    // exitCode.
    RunResult wine(const QStringList& arguments, const QProcessEnvironment& extra = {}) const {
        QProcess process;
        QProcessEnvironment processEnvironment = environment();
        // Inserted last, so a variable in extra wins over one of the same name from environment().
        processEnvironment.insert(extra);
        process.setProcessEnvironment(processEnvironment);
        // Lets callers name programs without a path, such as "windows_probe.exe", and puts the
        // doubles beside the runner.
        process.setWorkingDirectory(m_root.filePath(QStringLiteral("bundle")));
        process.start(QStringLiteral(QV_WINE64), arguments);
        RunResult result;
        // Waiting fails on a timeout and also when the program never started; a crash shows up as
        // a different exit status. All three take the other branch, where the process is killed
        // and waited for so that none outlives this call.
        if (process.waitForFinished(90000) && process.exitStatus() == QProcess::NormalExit) {
            result.exitCode = process.exitCode();
        } else {
            process.kill();
            process.waitForFinished();
        }
        result.standardError = QString::fromUtf8(process.readAllStandardError());
        for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty()) {
                // Windows programs end text lines with a carriage return and a newline. The split
                // removed the newline, and this drops the one carriage return that may remain.
                result.log.push_back(line.endsWith('\r') ? line.chopped(1).toStdString()
                                                         : line.toStdString());
            }
        }
        return result;
    }

    // A run whose result lines are what the test doubles logged instead of standard output.
    RunResult logged(const QStringList& arguments, QProcessEnvironment extra = {}) {
        // TestLog appends, so each run, repeats included, gets a file of its own and starts with
        // an empty log. The counter is raised first, which makes the first file run-1.log.
        const QString logPath = m_root.filePath(QStringLiteral("run-%1.log").arg(++m_logCount));
        // Wine shows the Unix root as drive Z:, so /tmp/a/run-1.log is passed on as
        // Z:\tmp\a\run-1.log. The test reads the same file through its Unix path further down.
        extra.insert(QStringLiteral("QV_TEST_ENGINE_LOG"),
                     QStringLiteral("Z:") + QString(logPath).replace('/', '\\'));
        RunResult result = wine(arguments, extra);
        // Drops the standard output lines that wine() stored. If the doubles wrote no file, the
        // log stays empty instead of showing unrelated output.
        result.log.clear();
        QFile log(logPath);
        if (log.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : log.readAll().split('\n')) {
                if (!line.isEmpty()) {
                    result.log.push_back(line.toStdString());
                }
            }
        }
        return result;
    }

    // The runner started with kArguments under the given settings; each distinct run happens once.
    const RunResult& runner(const RunSettings& settings) {
        // Several tests ask for the same settings and share one run. References to std::map
        // elements stay valid when others are added, so a test may keep the result it was given.
        auto cached = m_runs.find(settings);
        if (cached != m_runs.end()) {
            return cached->second;
        }
        // The registry outlives a single run within the prefix, so both values are set before each
        // new run; otherwise the settings of the previous one would still apply.
        setRegistry(QStringLiteral("HKCU\\Control Panel\\Desktop"), QStringLiteral("LogPixels"),
                    settings.dpi);
        setRegistry(QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
                    QStringLiteral("AppsUseLightTheme"), settings.appsUseLightTheme);
        QProcessEnvironment extra;
        if (settings.failViewCreation) {
            extra.insert(QStringLiteral("QV_TEST_ENGINE_FAIL_CREATE"), QStringLiteral("1"));
        }
        RunResult result = logged(QStringList{QStringLiteral("quorvantis.exe")} + kArguments, extra);
        // Wine may still hand a new process the previous LogPixels while its desktop process settles
        // after the change: wait for the session to go idle and run again.
        for (int attempt = 0; attempt < 3 && result.value("dpi").has_value() &&
                              result.value("dpi") != std::to_string(settings.dpi);
             ++attempt) {
            // Reached only when the runner logged a DPI other than the requested one. A run that
            // logged none is not repeated, and after three repeats the last result is kept, so the
            // DPI test then shows the mismatch.
            waitForIdleSession();
            result = logged(QStringList{QStringLiteral("quorvantis.exe")} + kArguments, extra);
        }
        return m_runs.emplace(settings, std::move(result)).first->second;
    }

private:
    // A server left to find a free display binds, for a moment, the socket of every busy display below the
    // one it takes, which fails the clients of the suite's own display; so a number is given, from a range
    // of this suite's own, and the next is tried while one is taken. Large enough for the window at 144
    // DPI; Xvfb names the display once it is ready.
    bool startDisplay() {
        // The process ID spreads suites running at the same time over different starting numbers.
        // With ID 12950 the first try is 1950, attempt 49 gives 1999, and attempt 50 wraps round
        // to 1000.
        const int first = static_cast<int>(QCoreApplication::applicationPid() % 1000);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString number = QString::number(1000 + (first + attempt) % 1000);
            m_display.start(QStringLiteral("Xvfb"),
                            {QStringLiteral(":") + number, QStringLiteral("-displayfd"), QStringLiteral("1"),
                             QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("2560x1600x24"),
                             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            // Returns early with false when Xvfb exits, for example because the number is taken;
            // the 15 seconds limit only a server that stays silent.
            if (m_display.waitForReadyRead(15000)) {
                // Xvfb writes the bare number and a newline, so "1950\n" becomes ":1950".
                m_displayName = QStringLiteral(":") + QString::fromLatin1(m_display.readLine()).trimmed();
                return true;
            }
            // A QProcess cannot be started again while its program is running, so the failed
            // server must be gone before the next attempt.
            m_display.kill();
            m_display.waitForFinished();
        }
        return false;
    }

    // Shared by the Wine programs and the wineserver calls. They must agree on WINEPREFIX, or
    // stopping and waiting would address a different server.
    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("WINEPREFIX"), m_root.filePath(QStringLiteral("prefix")));
        // Silences Wine's own diagnostics, which would otherwise mix with the runner's messages in
        // standardError.
        environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        // The recorder replaces the system's dwmapi.dll; Mono and Gecko are never needed.
        environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("dwmapi=n,b;mscoree,mshtml="));
        // Wine decodes Unix command lines by the locale; a UTF-8 one carries the non-ASCII letters
        // of kArguments through to the runner.
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("DISPLAY"), m_displayName);
        return environment;
    }

    // With -w, wineserver returns once the server of this prefix has ended, so the next program
    // starts a fresh session that reads the changed registry. After 30 seconds the caller goes on
    // regardless.
    void waitForIdleSession() const {
        QProcess server;
        server.setProcessEnvironment(environment());
        server.start(QFileInfo(QStringLiteral(QV_WINE64)).dir().filePath(QStringLiteral("wineserver")),
                     {QStringLiteral("-w")});
        server.waitForFinished(30000);
    }

    // The results of reg are ignored on purpose of the delete branch: removing a value that is
    // already absent fails, yet leaves the wanted state. The /f switch answers the confirmation
    // prompt, which would otherwise hold the call up to the limit in wine().
    void setRegistry(const QString& key, const QString& name, std::optional<int> value) const {
        if (value) {
            wine({QStringLiteral("reg"), QStringLiteral("add"), key, QStringLiteral("/v"), name,
                  QStringLiteral("/t"), QStringLiteral("REG_DWORD"), QStringLiteral("/d"),
                  QString::number(*value), QStringLiteral("/f")});
        } else {
            wine({QStringLiteral("reg"), QStringLiteral("delete"), key, QStringLiteral("/v"), name,
                  QStringLiteral("/f")});
        }
    }

    // Declared first and therefore destroyed last, after the display process that the other
    // members rely on.
    QTemporaryDir m_root;
    QProcess m_display;
    QString m_displayName;
    bool m_ready = false;
    std::map<RunSettings, RunResult> m_runs;
    int m_logCount = 0;
};

// The session lives for the whole program run, across the fixtures below.
class WineEnvironment : public ::testing::Environment {
public:
    // Null when Xvfb or wine64 was not found, as well as before SetUp and after TearDown.
    static WineSession* session() { return s_session.get(); }
    void SetUp() override {
        if (!QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() &&
            QFile::exists(QStringLiteral(QV_WINE64))) {
            s_session = std::make_unique<WineSession>();
        }
    }
    // Shuts Wine and the display down when the tests are over, while the program is still running,
    // instead of during the destruction of static objects.
    void TearDown() override { s_session.reset(); }

private:
    static inline std::unique_ptr<WineSession> s_session;
};

// Registration has to happen before the tests are run, which the initialisation of this constant
// ensures. GoogleTest takes ownership of the environment and deletes it.
const ::testing::Environment* const kWineEnvironment =
    ::testing::AddGlobalTestEnvironment(new WineEnvironment);

class WindowsRunnerTest : public ::testing::Test {
protected:
    // Missing tools skip the test, while tools that are present but could not set up the session
    // fail it. In both cases the test body does not run.
    void SetUp() override {
        session = WineEnvironment::session();
        if (session == nullptr) {
            GTEST_SKIP() << "needs wine64 (" << QV_WINE64 << ") and Xvfb";
        }
        ASSERT_TRUE(session->ready()) << "the Wine prefix or the runner's folder could not be prepared";
    }

    WineSession* session = nullptr;
};

TEST_F(WindowsRunnerTest, ResourcesCarryTheVersionBlockManifestAndIcon) {
    const RunResult probe = session->wine({"windows_probe.exe", "resources", "quorvantis.exe"});
    ASSERT_EQ(probe.exitCode, 0) << probe.standardError.toStdString();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"translation", "0409 04e4"},      {"file_version_number", "1.0.0.334"},
        {"CompanyName", "com.quorvantis"}, {"FileDescription", "quorvantis"},
        {"InternalName", "quorvantis"},    {"OriginalFilename", "quorvantis.exe"},
        {"ProductName", "quorvantis"},     {"FileVersion", "1.0.0+334"},
        {"ProductVersion", "1.0.0+334"},   {"icon_group_101", "10"},
    };
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE(key);
        EXPECT_EQ(probe.value(key), value);
    }

    // The probe sends the manifest as hex because its line breaks would split it into several log
    // lines. Without a manifest this gives an empty array, and the checks below fail by name.
    const QByteArray manifest =
        QByteArray::fromHex(QByteArray::fromStdString(probe.value("manifest").value_or("")));
    for (const char* part :
         {R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)", ">PerMonitorV2</dpiAwareness>",
          R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)"}) {
        SCOPED_TRACE(part);
        EXPECT_TRUE(manifest.contains(part));
    }
    // Together with the check above, this means that the listed system is the only one declared.
    EXPECT_EQ(manifest.count("<supportedOS "), 1);
}

TEST_F(WindowsRunnerTest, ConvertsUtf16ToUtf8AndGivesEmptyTextForInvalidInput) {
    struct Case {
        const char* name;
        const char* utf16;
        const char* utf8;
    };
    // Input is four hex digits per UTF-16 unit. For the pair d83d de00, 0x3d shifted left by 10 is
    // 0xf400; adding 0x200 and 0x10000 gives U+1F600, in UTF-8 f0 9f 98 80. One unpaired surrogate
    // empties the whole text, so "0041d800" yields nothing rather than 41.
    const std::vector<Case> cases = {
        {"no text", "none", ""},
        {"empty text", "", ""},
        {"ASCII", "00680069", "6869"},
        {"Latin letter with accent", "00e9", "c3a9"},
        {"three-byte character", "20ac", "e282ac"},
        {"surrogate pair", "d83dde00", "f09f9880"},
        {"lone high surrogate", "d800", ""},
        {"lone low surrogate before a letter", "de000041", ""},
        {"letter before a lone high surrogate", "0041d800", ""},
    };
    // All cases go through one start of the probe, which answers with one line per argument in the
    // same order.
    QStringList arguments = {"windows_probe.exe", "utf8"};
    for (const auto& testCase : cases) {
        arguments << QString::fromLatin1(testCase.utf16);
    }
    const RunResult probe = session->wine(arguments);
    ASSERT_EQ(probe.exitCode, 0) << probe.standardError.toStdString();
    const std::vector<std::string> results = probe.values("utf8");
    // Must stop the test on a mismatch, since the loop reads results by the index of the case.
    // Empty conversions still count: the probe prints "utf8 " with its space, which values()
    // accepts.
    ASSERT_EQ(results.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(results[i], cases[i].utf8);
    }
}

TEST_F(WindowsRunnerTest, HandsTheEngineTheProjectAndTheArgumentsAfterTheProgramName) {
    const RunResult& run = session->runner({});
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(run.value("assets"), "data\\assets");
    EXPECT_EQ(run.value("icu"), "data\\icudtl.dat");
    EXPECT_EQ(run.value("module"), "data\\app.so");
    // Requires the key to be logged with an empty value; a missing line would be nullopt and fail.
    EXPECT_EQ(run.value("entrypoint"), "");
    std::vector<std::string> expected;
    for (const QString& argument : kArguments) {
        expected.push_back(hex(argument.toUtf8()));
    }
    // Compares the complete list, so a program name passed along as an extra argument would fail
    // here too.
    EXPECT_EQ(run.values("arg"), expected);
}

TEST_F(WindowsRunnerTest, RegistersTheFifteenPluginsInTableOrderBeforeTheFirstFrame) {
    const RunResult& run = session->runner({});
    std::vector<std::string> expected;
    std::vector<std::string> channels;
    // The expectation follows the table, in its order, so a plugin added there is covered without
    // a change to these lists.
    for (const auto& plugin : quorvantis::runner::kPluginTable) {
        expected.emplace_back(plugin.name);
        channels.push_back("quorvantis/" + std::string(plugin.name));
    }
    EXPECT_EQ(run.values("registrar"), expected);
    EXPECT_EQ(run.values("channel"), channels);
    const size_t firstFrame = run.indexOf("frame ");
    // indexOf gives the log's size for a missing line, which would satisfy the last comparison
    // below; this rules that case out first.
    ASSERT_LT(firstFrame, run.log.size());
    EXPECT_LT(run.indexOf("registrar url_launcher"), run.indexOf("next_frame_callback"));
    EXPECT_LT(run.indexOf("next_frame_callback"), run.indexOf("force_redraw"));
    EXPECT_LT(run.indexOf("force_redraw"), firstFrame);
    // A plugin channel answers with the empty reply that means "not implemented".
    EXPECT_EQ(run.value("reply"), "quorvantis/url_launcher answered 1 size 0");
}

TEST_F(WindowsRunnerTest, KeepsTheViewOverTheClientAreaAndOffersMessagesToTheEngineFirst) {
    const RunResult& run = session->runner({});
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"view_covers_client", "1"},         {"focus_on_view", "1"},
        {"resized_view_covers_client", "1"}, {"activation_focus_on_view", "1"},
        {"engine_owned_result", "20817"},    {"dpi_changed_rect", "100 120 1500 800"},
        {"destroy", "host_window_exists 1"},
    };
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE(key);
        EXPECT_EQ(run.value(key), value);
    }
    EXPECT_LT(run.indexOf("offered font_change"), run.indexOf("reload_fonts"));
    // Closes the chain: without this bound, a missing reload_fonts line would count as coming
    // after the offered message.
    EXPECT_LT(run.indexOf("reload_fonts"), run.log.size());
    // The loop above has already required the destroy line, so its position is a real one here.
    EXPECT_LT(run.indexOf("close"), run.indexOf("destroy "));
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(WindowsRunnerTest, FailedViewCreationExitsWithOneAndNeverShowsTheWindow) {
    const RunResult& run = session->runner({96, std::nullopt, true});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.contains("Failed to create view controller."))
        << run.standardError.toStdString();
    // Shows that the runner did get as far as asking the engine for a view.
    EXPECT_TRUE(run.value("create").has_value()) << ::testing::PrintToString(run.log);
    for (const char* absent : {"registrar ", "next_frame_callback", "frame "}) {
        SCOPED_TRACE(absent);
        // An index equal to the log's size means that no line starts with this prefix.
        EXPECT_EQ(run.indexOf(absent), run.log.size());
    }
}

TEST_F(WindowsRunnerTest, DebugConsoleTakesOverBothStreamsAndResyncsTheEngine) {
    // Uses logged() because opening the console redirects the probe's standard output; the run is
    // not cached.
    const RunResult run = session->logged({"windows_probe.exe", "console"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // The whole log is compared, so the resync must happen exactly once and between the probe's
    // two console checks, that is, during openDebugConsole().
    const std::vector<std::string> expected = {"console_before 0", "resync_output_streams", "console_after 1",
                                               "descriptor_is_console 1 1", "descriptor_is_console 2 1"};
    EXPECT_EQ(run.log, expected);
}

struct DpiCase {
    int dpi;
    std::string windowRect;
};

// Deriving from the plain fixture keeps its skip and readiness checks for the parameterised tests.
class WindowsRunnerDpiTest : public WindowsRunnerTest, public ::testing::WithParamInterface<DpiCase> {};

TEST_P(WindowsRunnerDpiTest, CreatesTheWindowScaledAndHiddenUntilTheFirstFrame) {
    const RunResult& run = session->runner({GetParam().dpi, std::nullopt, false});
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(run.value("dpi"), std::to_string(GetParam().dpi));
    EXPECT_EQ(run.value("window_rect"), GetParam().windowRect);
    // The view is created at the client size of the window, in physical pixels.
    const auto created = run.value("create");
    // Needed before the comparison below, since two missing values would compare equal and pass.
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(run.value("client_size"), created);
    // The two lines bracket the moment of showing: the window is still hidden at the frame and
    // visible at the frame callback.
    EXPECT_EQ(run.value("frame"), "visible_before 0");
    EXPECT_EQ(run.value("frame_callback"), "visible_after 1");
}

// Sizes and positions scale by DPI / 96. At 120 the factor is 1.25, so 1280 by 720 becomes 1600 by
// 900 and the position 10 becomes 12.5, expected as 12. At 144 the factor is 1.5, giving 15 and
// 1920 by 1080.
INSTANTIATE_TEST_SUITE_P(LogPixels, WindowsRunnerDpiTest,
                         ::testing::Values(DpiCase{96, "10 10 1280 720"}, DpiCase{120, "12 12 1600 900"},
                                           DpiCase{144, "15 15 1920 1080"}),
                         [](const auto& info) { return std::to_string(info.param.dpi); });

struct ThemeCase {
    const char* name;
    std::optional<int> appsUseLightTheme;
    // The attribute calls: at creation, then after the setting was flipped and the system said so.
    std::vector<std::string> attributeCalls;
};

class WindowsRunnerThemeTest : public WindowsRunnerTest, public ::testing::WithParamInterface<ThemeCase> {};

TEST_P(WindowsRunnerThemeTest, SetsTheDarkModeAttributeFromTheLightThemeSetting) {
    const RunResult& run = session->runner({96, GetParam().appsUseLightTheme, false});
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(run.values("dwm_attribute"), GetParam().attributeCalls);
}

// In each call the second number is the opposite of the light setting: 0 gives "20 1" at creation,
// and the flip to 1 gives "20 0". With the setting absent, the attribute is expected not to be set
// at all.
INSTANTIATE_TEST_SUITE_P(AppsUseLightTheme, WindowsRunnerThemeTest,
                         ::testing::Values(ThemeCase{"absent", std::nullopt, {}},
                                           ThemeCase{"dark", 0, {"20 1", "20 0"}},
                                           ThemeCase{"light", 1, {"20 0", "20 1"}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
