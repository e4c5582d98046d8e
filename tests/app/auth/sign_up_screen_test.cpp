// The sign-up screen, opened from the login screen, over the stand-in: the order of its checks, the pending
// phone it keeps, and what a refused and an accepted sign-up leave.
#include "auth_screen_fixture.h"
#include "login_screen.h"
#include "sign_up_screen.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

using quorvantis::auth::LoginScreen;
using quorvantis::auth::pendingMfaPhoneProvider;
using quorvantis::auth::SignUpScreen;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// Starts each test on the login screen and reaches the sign-up screen through its link, so the
// tests can also check what returning to the login screen leaves.
class SignUpScreenTest : public quorvantis::testing::AuthScreenFixture {
protected:
    QString buttonText(const char* name) const {
        const auto* button = find<QAbstractButton>(name);
        // A missing button gives a text such as "<no signUpSubmit>", so the comparison fails
        // readably instead of using a null pointer.
        return button != nullptr ? button->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
    }
    static constexpr char kMismatch[] = "Les mots de passe ne correspondent pas.";
    static constexpr char kPhoneRequired[] = "Veuillez saisir votre numéro de mobile.";
    static constexpr char kEmailRequired[] = "Veuillez saisir votre adresse e-mail.";
    static constexpr char kPasswordRequired[] = "Veuillez choisir un mot de passe.";
    static constexpr char kConfirmationRequired[] = "Veuillez confirmer votre mot de passe.";
    // Joins the texts the way the screen shows several missing fields, one per line and in the
    // order given.
    static QString lines(std::initializer_list<const char*> texts) {
        QStringList all;
        for (const char* text : texts) {
            all.append(QString::fromUtf8(text));
        }
        return all.join('\n');
    }
    LoginScreen* login = nullptr;

    void SetUp() override {
        AuthScreenFixture::SetUp();
        // The controller's own start must be over first; otherwise a later isLoading() could not
        // be put down to a sign-up.
        ASSERT_TRUE(waitUntil([&] { return !controllerState().isLoading(); }));
        login = push(new LoginScreen(*scope));
    }
    SignUpScreen* open() {
        click("loginSignUp");
        // Null if the click led to some other screen.
        return qobject_cast<SignUpScreen*>(navigator->top());
    }
    void fill(const QString& email, const QString& password, const QString& confirmation,
              const QString& phone) {
        const std::pair<const char*, QString> fields[] = {{"signUpEmail", email},
                                                          {"signUpPassword", password},
                                                          {"signUpConfirmPassword", confirmation},
                                                          {"signUpPhoneNumber", phone}};
        for (const auto& [name, text] : fields) {
            auto* edit = find<QLineEdit>(name);
            // Emptied first, because keyClicks adds to what is there. Real key events are used so
            // that the field reacts as it does to a person typing.
            edit->clear();
            QTest::keyClicks(edit, text);
        }
    }
    QString error() { return shown("signUpError") ? textOf("signUpError") : QString(); }
    std::optional<QString> pendingPhone() { return scope->read(pendingMfaPhoneProvider); }
    // Whether the list of accounts of the stand-in holds the address.
    bool accountExists(const std::string& email) {
        const auto reply =
            backend.post(quorvantis::testing::BackendClient::accounts("signInWithPassword"),
                         {{"email", email}, {"password", "pass-1234"}, {"returnSecureToken", true}});
        return reply.status == 200;
    }
};

// Every empty field is named at once; two typed passwords that differ are said before anything else.
TEST_F(SignUpScreenTest, ChecksRunInOrderAndAStoppedOneSendsNothing) {
    // A mismatch counts once both passwords are filled in: "no password" has "other" as its
    // confirmation and still gets the missing-field lines. An e-mail of blanks counts as empty,
    // while a blank behind a password makes it a different one.
    const struct {
        const char* name;
        QString email;
        QString password;
        QString confirmation;
        QString phone;
        QString error;
    } cases[] = {
        {"empty form", QString(), QString(), QString(), QString(),
         lines({kEmailRequired, kPasswordRequired, kConfirmationRequired, kPhoneRequired})},
        {"no e-mail", QString(), "pass-1234", "pass-1234", "612345678", kEmailRequired},
        {"blank e-mail", "   ", "pass-1234", "pass-1234", "612345678", kEmailRequired},
        {"no password", "jo@example.org", QString(), "other", QString(),
         lines({kPasswordRequired, kPhoneRequired})},
        {"no confirmation", "jo@example.org", "pass-1234", QString(), "612345678", kConfirmationRequired},
        {"mismatch and no e-mail", QString(), "pass-1234", "pass-4321", "612345678", kMismatch},
        {"mismatch and no phone", "jo@example.org", "pass-1234", "pass-4321", QString(), kMismatch},
        {"trailing blank", "jo@example.org", "pass-1234", "pass-1234 ", "612345678", kMismatch},
        {"no phone", "jo@example.org", "pass-1234", "pass-1234", QString(), kPhoneRequired},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new screen for each case, so no field or message carries over from the one before.
        SignUpScreen* screen = open();
        ASSERT_NE(screen, nullptr);
        fill(c.email, c.password, c.confirmation, c.phone);
        click("signUpSubmit");
        // Read without waiting: the checks run during the click itself.
        EXPECT_EQ(error(), c.error);
        EXPECT_FALSE(screen->submitting());
        EXPECT_FALSE(controllerState().isLoading());
        // The number is kept once the checks have passed, so a stopped form must leave none, even
        // when a phone was typed.
        EXPECT_EQ(pendingPhone(), std::nullopt);
        EXPECT_EQ(buttonText("signUpSubmit"), "Créer mon compte");
        // The two looks worth a picture are picked by their text. Three line breaks mean four
        // messages, which the empty form alone gives.
        if (c.error == kMismatch) {
            screenshots(QStringLiteral("sign_up_error"));
        } else if (c.error.count('\n') == 3) {
            screenshots(QStringLiteral("sign_up_missing_fields"));
        }
        navigator->pop();
    }
    // This address stands in several of the stopped cases, so an account under it would show that
    // a request got out.
    EXPECT_FALSE(accountExists("jo@example.org"));
}

TEST_F(SignUpScreenTest, AnUntouchedSelectorGivesFrancesCodeAndSuccessClosesTheScreenStillSigningUp) {
    SignUpScreen* screen = open();
    screenshots(QStringLiteral("sign_up"));
    EXPECT_EQ(find<QComboBox>("signUpPhoneCountry")->currentData().toString(), "FR");
    EXPECT_EQ(find<QLineEdit>("signUpPassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(find<QLineEdit>("signUpConfirmPassword")->echoMode(), QLineEdit::Password);
    fill(QStringLiteral(" kim@example.org "), QStringLiteral("pass-1234"), QStringLiteral("pass-1234"),
         QStringLiteral("0612345678"));
    QString labelWhenClosed;
    // Catches the button's label at the moment the route goes, since the screen may no longer
    // exist after the wait. Connected after open(), so the push of the screen itself is not
    // recorded.
    QObject::connect(navigator.get(), &quorvantis::framework::Navigator::routesChanged, screen,
                     [&] { labelWhenClosed = screen->findChild<QPushButton*>("signUpSubmit")->text(); });
    click("signUpSubmit");
    // Submitting and the pending phone are both set within the click, before the service has
    // answered.
    EXPECT_TRUE(screen->submitting());
    EXPECT_EQ(pendingPhone(), "+33612345678");
    ASSERT_TRUE(waitUntil([&] { return navigator->top() == login; }));
    // Still the busy label: the screen closes without first going back to its idle text.
    EXPECT_EQ(labelWhenClosed, "Création du compte…");
    waitForSignedInUser(true);
    EXPECT_EQ(runTask(auth.currentUser())->email, "kim@example.org");
    EXPECT_TRUE(sessionUnlocked());
    // Success does not clear the number; it stays readable after the screen has gone.
    EXPECT_EQ(pendingPhone(), "+33612345678");
}

// The service's refusal reads as its text, never as its code or the service's own words.
TEST_F(SignUpScreenTest, ARefusalShowsItsTextGivesTheButtonBackAndKeepsThePendingPhone) {
    // Takes the address beforehand so that the first case is refused for it.
    createUser("lou@example.org", "pass-1234");
    const struct {
        const char* name;
        QString email;
        QString password;
        const char* key;
    } cases[] = {
        {"taken address", "lou@example.org", "other-123", "auth.errors.email_in_use"},
        {"short password", "noa@example.org", "abc", "auth.errors.weak_password"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SignUpScreen* screen = open();
        // The same password goes in both fields and nothing is empty, so the form passes its own
        // checks and the refusal has to come from the service.
        fill(c.email, c.password, c.password, QStringLiteral("655443322"));
        click("signUpSubmit");
        ASSERT_TRUE(waitUntil([&] { return !screen->submitting(); }));
        ASSERT_TRUE(controllerState().hasError());
        std::optional<quorvantis::auth::AuthFailure> failure;
        // The state holds an exception pointer, and rethrowing is the way to reach its content. An
        // error of another type is not caught here and fails the test.
        try {
            std::rethrow_exception(controllerState().error());
        } catch (const quorvantis::auth::AuthFailure& caught) {
            failure = caught;
        }
        ASSERT_TRUE(failure);
        // Compared with the translation of the key, so the test follows the wording of the texts
        // and still pins which one is chosen.
        EXPECT_EQ(failure->message, localisation.tr(c.key));
        EXPECT_EQ(error(), failure->message);
        // Said once, on this screen: the login screen below shows no snack bar while covered.
        EXPECT_EQ(snackBar(), "");
        EXPECT_EQ(buttonText("signUpSubmit"), "Créer mon compte");
        EXPECT_TRUE(find<QAbstractButton>("signUpSubmit")->isEnabled());
        // Kept from before the request: 655443322 with France's prefix. A refusal does not undo
        // it.
        EXPECT_EQ(pendingPhone(), "+33655443322");
        EXPECT_EQ(navigator->top(), screen);
        EXPECT_EQ(find<QLineEdit>("signUpEmail")->text(), c.email);
        // Gives each case its own picture, for instance sign_up_refused_taken_address.
        screenshots(QStringLiteral("sign_up_refused_") + QString::fromLatin1(c.name).replace(' ', '_'));
        navigator->pop();
    }
    EXPECT_FALSE(accountExists("noa@example.org"));
}

TEST_F(SignUpScreenTest, BackAndTheSignInLinkReturnToTheLoginScreenWithNothingSent) {
    // Both ways out must behave alike, with a fully filled form that would have passed the checks.
    for (const char* way : {"signUpBack", "signUpSignIn"}) {
        SCOPED_TRACE(way);
        open();
        fill(QStringLiteral("max@example.org"), QStringLiteral("pass-1234"), QStringLiteral("pass-1234"),
             QStringLiteral("612345678"));
        click(way);
        EXPECT_EQ(navigator->top(), login);
        EXPECT_FALSE(controllerState().isLoading());
        // A typed phone is not yet a pending one; leaving without submitting must store nothing.
        EXPECT_EQ(pendingPhone(), std::nullopt);
    }
    EXPECT_FALSE(accountExists("max@example.org"));
}

} // namespace QV_UNIT_ID
} // namespace
