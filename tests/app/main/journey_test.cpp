// A new user's way through the module as it is wired, over the real plugins on the engine's channels, the
// stand-in in-process, and a data folder and keyring of the test's own: sign-up with a phone, the e-mail
// link, the SMS code, the recovery phrase, onboarding, the home with the new notarisation opened once;
// then the module made again over the same folders: the unlock screen, its sign-out, a challenged sign-in
// and the home without onboarding; then the real executable over the same folders.
#include "../../support/copy_folder.h"
#include "../../support/local_auth_prompt_driver.h"
#include "../../support/pam_matrix.h"
#include "../../support/private_keyring.h"
#include "../../support/wait_until.h"
#include "backend_client.h"
#include "folders/app_folders.h"
#include "identity/screens/mnemonic_verification_screen.h"
#include "identity/screens/recovery_phrase_generation_screen.h"
#include "identity/widgets/phrase_word_cell.h"
#include "module_host.h"
#include "navigation/navigator.h"
#include "shell/onboarding/onboarding_screen.h"
#include "shell/root/app_root.h"
#include "shell/root/root_gate_layer.h"
#include "widgets/phone_number_field.h"
#include "widgets/progress_button.h"
#include "widgets/sms_code_fields.h"
#include "widgets/text_field.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace quorvantis;
using quorvantis::testing::ModuleHost;
using quorvantis::testing::waitUntil;
using Page = shell::OnboardingScreen::Page;

namespace {
namespace QV_UNIT_ID {

constexpr char kEmail[] = "nouvelle@quorvantis.test";
constexpr char kPassword[] = "Mot-de-passe 42";
constexpr char kPhone[] = "+33612345678";
constexpr char kKeyringPassword[] = "trousseau du parcours";
constexpr char kSessionPassword[] = "session du parcours";

QString diagnosticsLog() {
    QFile file(QDir(framework::AppFolders::applicationSupport()).filePath("quorvantis_diagnostics.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The stand-in, the keyring and the module's assets (the bundle's, with an environment naming the
// stand-in), all the test's own.
class JourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!quorvantis::testing::PamMatrix::active()) {
            GTEST_SKIP() << "needs pam_wrapper: scripts/test gives it to the tests labelled pam";
        }
        pam.setPassword(QString::fromUtf8(kSessionPassword));
        keyring.start(kKeyringPassword);
        for (const char* folder : {"translations", "fonts"}) {
            ASSERT_TRUE(QFile::link(QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/") + folder,
                                    QDir(assets.path()).filePath(folder)));
        }
        QFile env(QDir(assets.path()).filePath(".env"));
        ASSERT_TRUE(env.open(QIODevice::WriteOnly));
        env.write(QByteArray("VEK_BACKEND_URL=") + backend.server->origin().c_str() + "\n");
    }
    void TearDown() override {
        if (executable.state() != QProcess::NotRunning) {
            executable.kill();
            executable.waitForFinished(5000);
        }
        host.reset();
    }

    // The module started as the engine starts it, its root view in a window of 1280 x 720.
    void startModule() {
        host.reset();
        host = std::make_unique<ModuleHost>(assets.path(), ModuleHost::Sessions::inKeyring);
        host->start();
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<shell::AppRoot*>(host->root()) != nullptr; }, 30000))
            << diagnosticsLog().toStdString();
        root()->resize(1280, 720);
        root()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root()));
    }
    shell::AppRoot* root() const { return qobject_cast<shell::AppRoot*>(host->root()); }
    framework::Navigator& navigator() const { return *root()->navigator(); }
    QWidget* cover() const { return root()->gateLayer()->coverPage(); }

    // The screen on top, or the cover over every route.
    QWidget* front() const { return cover() != nullptr ? cover() : navigator().top(); }
    template <typename T = QWidget> T* find(const char* name) const {
        QWidget* shown = front();
        return shown != nullptr ? shown->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    bool showing(const char* name) const {
        const QWidget* widget = find(name);
        return widget != nullptr && widget->isVisible();
    }
    void waitFor(const char* name, int timeoutMs = 15000) {
        ASSERT_TRUE(waitUntil([&] { return showing(name); }, timeoutMs))
            << name << "\n"
            << diagnosticsLog().right(3000).toStdString();
    }
    void click(const char* name) {
        ASSERT_NO_FATAL_FAILURE(waitFor(name));
        auto* button = find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(waitUntil([&] { return button->isEnabled(); })) << name;
        button->click();
    }
    void type(const char* name, const QString& text) {
        ASSERT_NO_FATAL_FAILURE(waitFor(name));
        auto* field = find<framework::TextField>(name);
        QLineEdit* edit = field != nullptr ? field->edit() : find<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    void typeCode(const char* name, const std::string& code) {
        ASSERT_NO_FATAL_FAILURE(waitFor(name));
        auto* fields = find<framework::SmsCodeFields>(name);
        for (int i = 0; i < int(code.size()); ++i) {
            QTest::keyClicks(fields->fields()[i], QString(QChar(code[std::size_t(i)])));
        }
    }
    int smsCount() { return int(backend.get("/control/outbox/sms").body.size()); }
    // A copy of the bundle whose environment names the stand-in, started on the display over the test's
    // folders and keyring.
    void startExecutable() {
        ASSERT_TRUE(quorvantis::testing::copyFolder(QStringLiteral(QV_BUILD_DIR "/bundle"), bundle.path()));
        QFile env(QDir(bundle.path()).filePath("data/assets/.env"));
        ASSERT_TRUE(env.open(QIODevice::WriteOnly | QIODevice::Truncate));
        env.write(QByteArray("VEK_BACKEND_URL=") + backend.server->origin().c_str() + "\n");
        env.close();
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.remove("QT_QPA_PLATFORM");
        executable.setProcessEnvironment(environment);
        executable.setProcessChannelMode(QProcess::MergedChannels);
        executable.start(QDir(bundle.path()).filePath("quorvantis"), {});
        ASSERT_TRUE(executable.waitForStarted(10000));
    }
    QString executableOutput() {
        output += QString::fromUtf8(executable.readAll());
        return output;
    }

    template <typename T> T* top() const { return qobject_cast<T*>(navigator().top()); }
    template <typename T> T* gatePage() const {
        auto* gate = navigator().routes().front().page->findChild<T*>();
        return gate != nullptr && gate->isVisible() ? gate : nullptr;
    }

    // The identity screens: the twelve words read from the generation screen, three of them chosen back.
    void createRecoveryPhrase() {
        click("identitySetupContinue");
        ASSERT_TRUE(
            waitUntil([&] { return top<identity::RecoveryPhraseGenerationScreen>() != nullptr; }, 30000));
        QStringList words;
        for (int i = 1; i <= 12; ++i) {
            auto* cell =
                find<identity::PhraseWordCell>(QStringLiteral("recoveryGenerationWord%1").arg(i).toLatin1());
            ASSERT_NE(cell, nullptr);
            words << cell->word();
        }
        click("recoveryGenerationWritten");
        ASSERT_TRUE(waitUntil([&] { return top<identity::MnemonicVerificationScreen>() != nullptr; }));
        auto* verification = top<identity::MnemonicVerificationScreen>();
        ASSERT_EQ(verification->challenges().size(), 3);
        for (const auto& challenge : verification->challenges()) {
            const auto j = challenge.candidates.indexOf(words.at(challenge.position));
            ASSERT_GE(j, 0);
            click(QStringLiteral("verificationChip%1_%2").arg(challenge.position + 1).arg(j).toLatin1());
        }
        click("verificationFinish");
    }

    void walkOnboardingAndStart() {
        ASSERT_TRUE(waitUntil([&] { return gatePage<shell::OnboardingScreen>() != nullptr; }, 30000))
            << diagnosticsLog().right(3000).toStdString();
        auto* onboarding = gatePage<shell::OnboardingScreen>();
        const auto next = [&](Page expected) {
            click("onboardingNext");
            ASSERT_TRUE(waitUntil([&] { return onboarding->currentPage() == expected; }));
        };
        ASSERT_NO_FATAL_FAILURE(next(Page::role));
        click("onboardingTile_choice_legal");
        ASSERT_NO_FATAL_FAILURE(next(Page::need));
        click("onboardingTile_choice_ip");
        ASSERT_NO_FATAL_FAILURE(next(Page::mirror));
        ASSERT_NO_FATAL_FAILURE(next(Page::demo));
        ASSERT_NO_FATAL_FAILURE(next(Page::commitment));
        click("onboardingTile_choice_high");
        ASSERT_TRUE(waitUntil([&] { return onboarding->currentPage() == Page::plan; }));
        ASSERT_NO_FATAL_FAILURE(next(Page::pricing));
        ASSERT_NO_FATAL_FAILURE(next(Page::ready));
        click("onboardingStart");
    }

    // The settled home: the cockpit at "/" under the gate, the new notarisation's page on top exactly once.
    bool homeWithNewNotarisationOnTop() const {
        const auto& routes = navigator().routes();
        if (routes.size() != 2 || routes.front().page->findChild<QWidget*>("homeScreen") == nullptr) {
            return false;
        }
        QWidget* page = routes.back().page;
        return page->objectName() == QLatin1String("newNotarisationScreen") && page->isVisible();
    }

    // The session user's PAM, made before the plugin's first PAM call.
    quorvantis::testing::PamMatrix pam;
    quorvantis::testing::PrivateKeyring keyring;
    quorvantis::testing::BackendClient backend;
    QTemporaryDir assets;
    std::unique_ptr<ModuleHost> host;
    QTemporaryDir bundle;
    QProcess executable;
    QString output;
};

TEST_F(JourneyTest, ANewUserReachesTheHomeAndComesBackThroughTheUnlockScreenAndAChallenge) {
    // The first run: sign-up from the login screen.
    ASSERT_NO_FATAL_FAILURE(startModule());
    click("loginSignUp");
    type("signUpEmail", kEmail);
    type("signUpPassword", kPassword);
    type("signUpConfirmPassword", kPassword);
    type("signUpPhoneNumber", "612345678");
    click("signUpSubmit");

    // The second factor's enrolment: first the e-mail link, then the code sent to the phone of the sign-up.
    ASSERT_NO_FATAL_FAILURE(waitFor("emailVerificationConfirm", 30000));
    ASSERT_TRUE(waitUntil([&] { return backend.lastEmail(kEmail).is_object(); }, 15000));
    const std::string link = backend.lastEmail(kEmail)["content"].value("link", std::string());
    ASSERT_EQ(link.rfind(backend.server->origin(), 0), 0u) << link;
    const auto page = backend.client->Get(link.substr(backend.server->origin().size()).c_str());
    ASSERT_TRUE(page && page->status == 200);
    // The code is asked for once behind the e-mail view, which the address not yet verified may refuse,
    // and once more after it: the first answer is in before counting, and the code typed is the second
    // one's, once its answer is in too.
    auto* steps = root()->findChild<QStackedWidget*>("mfaEnrollmentSteps");
    auto* sendError = root()->findChild<QLabel*>("mfaEnrollmentPhoneError");
    ASSERT_TRUE(steps != nullptr && sendError != nullptr);
    ASSERT_TRUE(waitUntil([&] { return steps->currentIndex() == 1 || !sendError->text().isEmpty(); }, 15000));
    const int smsBefore = smsCount();
    click("emailVerificationConfirm");
    ASSERT_TRUE(waitUntil([&] { return smsCount() > smsBefore; }, 15000));
    ASSERT_NO_FATAL_FAILURE(waitFor("mfaEnrollmentVerify"));
    auto* verify = find<framework::ProgressButton>("mfaEnrollmentVerify");
    ASSERT_TRUE(waitUntil([&] { return !verify->isLoading(); }, 15000));
    typeCode("mfaEnrollmentCode", backend.lastSmsCode(kPhone));

    // The recovery phrase, then onboarding, then the home with the new notarisation opened once.
    ASSERT_NO_FATAL_FAILURE(waitFor("identitySetupContinue", 30000));
    ASSERT_NO_FATAL_FAILURE(createRecoveryPhrase());
    ASSERT_NO_FATAL_FAILURE(walkOnboardingAndStart());
    ASSERT_TRUE(waitUntil([&] { return homeWithNewNotarisationOnTop(); }, 15000))
        << diagnosticsLog().right(3000).toStdString();
    waitUntil([] { return false; }, 500);
    EXPECT_TRUE(homeWithNewNotarisationOnTop()) << "opened once";

    // The module made again over the same folders: the session of the first run is still signed in.
    ASSERT_NO_FATAL_FAILURE(startModule());
    ASSERT_TRUE(waitUntil(
        [&] { return cover() != nullptr && cover()->objectName() == "biometricUnlockScreen"; }, 30000))
        << diagnosticsLog().right(3000).toStdString();
    // The session's password is asked once after the first frame; a cancel brings the unlock button back.
    runner::LocalAuthPrompt* prompt = quorvantis::testing::waitingLocalAuthPrompt(30000);
    ASSERT_NE(prompt, nullptr) << diagnosticsLog().right(3000).toStdString();
    prompt->findChild<QAbstractButton*>("localAuthPromptCancel")->click();
    ASSERT_TRUE(waitUntil([&] {
        return diagnosticsLog().contains("[BIOMETRIC_UNLOCK] Authentification échouée ou annulée.");
    }));
    ASSERT_NO_FATAL_FAILURE(waitFor("biometricUnlockButton"));
    click("biometricUnlockSignOut");
    ASSERT_TRUE(waitUntil([&] { return cover() == nullptr && showing("loginEmail"); }, 15000));
    type("loginEmail", QStringLiteral("  ") + kEmail);
    type("loginPassword", kPassword);
    const int codesBefore = smsCount();
    click("loginSignIn");
    ASSERT_NO_FATAL_FAILURE(waitFor("mfaVerificationCode", 30000));
    ASSERT_TRUE(waitUntil([&] { return smsCount() > codesBefore; }, 15000));
    // Waiting for the code once the sending is over.
    ASSERT_TRUE(
        waitUntil([&] { return showing("mfaVerificationVerify") && !showing("mfaVerificationProgress"); }));
    typeCode("mfaVerificationCode", backend.lastSmsCode(kPhone));
    ASSERT_TRUE(waitUntil(
        [&] {
            return navigator().routes().size() == 1 && cover() == nullptr &&
                   navigator().top()->findChild<QWidget*>("homeScreen") != nullptr;
        },
        30000))
        << diagnosticsLog().right(3000).toStdString();
    EXPECT_EQ(navigator().top()->findChild<shell::OnboardingScreen*>(), nullptr);
    host.reset();

    // The real executable over the same folders and keyring: the signed-in user meets the unlock screen.
    const qsizetype logBefore = diagnosticsLog().size();
    ASSERT_NO_FATAL_FAILURE(startExecutable());
    const auto logged = [&](const char* line) {
        return diagnosticsLog().mid(logBefore).contains(QString::fromUtf8(line));
    };
    for (const char* line :
         {"[AUTH_CHECKER] Observateur de cycle de vie enregistré.",
          "[AUTH_CHECKER] Session verrouillée. Affichage de l'écran de déverrouillage biométrique.",
          "[BIOMETRIC_UNLOCK] Ecran de verrouillage biométrique initialisé.",
          "[BIOMETRIC_UNLOCK] Tentative d'authentification biométrique locale."}) {
        EXPECT_TRUE(waitUntil([&] { return logged(line); }, 30000))
            << line << "\n"
            << diagnosticsLog().mid(logBefore).toStdString();
    }
}

TEST_F(JourneyTest, TheExecutableWithFreshFoldersStartsOnTheLoginScreen) {
    ASSERT_NO_FATAL_FAILURE(startExecutable());
    // Nobody signed in: the first event of the signed-in user is none, which the gate meets with the
    // login screen; neither the lock nor the enrolment is reached.
    ASSERT_TRUE(waitUntil(
        [&] {
            return executableOutput().contains("[SECURITY] Securely cleared Firebase JWT on sign out.") &&
                   diagnosticsLog().contains("[AUTH_CHECKER] Observateur de cycle de vie enregistré.");
        },
        30000))
        << executableOutput().toStdString();
    waitUntil([] { return false; }, 500);
    EXPECT_FALSE(diagnosticsLog().contains("[AUTH_CHECKER] Session verrouillée."));
    EXPECT_FALSE(executableOutput().contains("MFA: Enrollment required"));
    EXPECT_FALSE(diagnosticsLog().contains("[BIOMETRIC_UNLOCK]"));
}

} // namespace QV_UNIT_ID
} // namespace
