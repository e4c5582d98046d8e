/*
 * Checks the mailto address of a quote request and what happens when the user asks for one. The
 * address is compared with Python's percent-encoding of the same subject and body, and with fixed
 * pieces that do not depend on Python. The screen state tests then follow the request to the URL
 * launcher: one reads the address the launcher received, the other replaces the launcher with one
 * that can open nothing and expects a snack bar instead.
 */
#include "billing/quote_request.h"
#include "billing/screens/billing_screen_state.h"
#include "billing_scope_fixture.h"
#include "navigation/snack_bar.h"
#include "python_runner.h"
#include "settings/app_settings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

namespace billing = quorvantis::billing;
using quorvantis::testing::PythonRunner;
using quorvantis::testing::runTask;

namespace {
namespace QV_UNIT_ID {

const QString kRecipient = QString::fromLatin1(quorvantis::framework::settings::kQuoteRequestAddress);

// Python's own reading of the address: what urllib.parse.quote(safe="") makes of the subject and the body,
// and whether unquote gives back the parts of the address we built.
PythonRunner::Result pythonOf(const QString& address) {
    const auto python = PythonRunner::find({QStringLiteral("urllib.parse"), QStringLiteral("json")});
    if (!python) {
        return {};
    }
    // The parts travel as JSON on standard input, which the script decodes as UTF-8 itself, so
    // accents and line breaks do not depend on how a platform passes command line arguments.
    const QByteArray input =
        QJsonDocument(QJsonObject{{QStringLiteral("to"), kRecipient},
                                  {QStringLiteral("subject"), billing::QuoteRequest::subject},
                                  {QStringLiteral("body"), billing::QuoteRequest::body},
                                  {QStringLiteral("address"), address}})
            .toJson();
    // The script cuts the query at each "&", which works only because the one inside the subject
    // is written %26. A raw "&" would give three parts, the unpacking into two names would raise,
    // and the exit code would report it.
    return python->run(QStringLiteral(R"(
import json, sys, urllib.parse
d = json.loads(sys.stdin.buffer.read().decode("utf-8"))
expected = ("mailto:" + d["to"] + "?subject=" + urllib.parse.quote(d["subject"], safe="")
            + "&body=" + urllib.parse.quote(d["body"], safe=""))
query = d["address"].split("?", 1)[1]
subject, body = (part.split("=", 1)[1] for part in query.split("&"))
sys.stdout.write(json.dumps({"expected": expected,
                             "subject": urllib.parse.unquote(subject) == d["subject"],
                             "body": urllib.parse.unquote(body) == d["body"]}))
)"),
                       {}, input);
}

TEST(QuoteRequest, TheAddressIsWhatPythonQuotesAndUnquotesBackToTheFrench) {
    const QString address = billing::QuoteRequest::address(kRecipient);
    const auto result = pythonOf(address);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonObject checked = QJsonDocument::fromJson(result.out).object();
    EXPECT_EQ(address, checked.value(QStringLiteral("expected")).toString());
    EXPECT_TRUE(checked.value(QStringLiteral("subject")).toBool());
    EXPECT_TRUE(checked.value(QStringLiteral("body")).toBool());
    // Fixed pieces, whatever the interpreter says.
    EXPECT_TRUE(address.startsWith(
        QStringLiteral("mailto:devis@quorvantis.example?subject=Demande%20d%27Offre%20Dax%20%26%20Torel%20-%"
                       "20Quorvantis&body=Bonjour%20l%27%C3%A9quipe%20Quorvantis%2C%0A%0AJe%20souhaite")));
    EXPECT_TRUE(address.endsWith(QStringLiteral("Coordonn%C3%A9es%20de%20contact%20%3A")));
    // Letters, digits and - . _ ~ stay as they are; everything else becomes the percent-encoded
    // bytes of its UTF-8 form. A space is therefore %20 and not "+", and é, two bytes long, is
    // %C3%A9.
    EXPECT_EQ(billing::QuoteRequest::uriComponent(QStringLiteral("Az09-._~ !*'()/?&=+é")),
              QStringLiteral("Az09-._~%20%21%2A%27%28%29%2F%3F%26%3D%2B%C3%A9"));
}

class QuoteRequestTest : public quorvantis::testing::BillingScopeFixture {
protected:
    QWidget page;
    std::unique_ptr<billing::BillingScreenState> screen;

    void SetUp() override {
        // The base set-up goes first, as the screen state is built on its scope.
        BillingScopeFixture::SetUp();
        screen = std::make_unique<billing::BillingScreenState>(*scope);
        page.resize(800, 600);
        page.show();
    }
};

TEST_F(QuoteRequestTest, TheMailApplicationIsGivenTheAddressFullyEncoded) {
    runTask(screen->requestDaxQuote(page));
    // Guards front() below, which needs a list that is not empty.
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened.front(), billing::QuoteRequest::address(kRecipient));
    // A successful request stays silent: the snack bar is kept for the failure.
    EXPECT_EQ(quorvantis::framework::SnackBar::current(page), nullptr);
}

// A launcher that has no application for mail addresses.
class NoMailLauncher : public quorvantis::framework::UrlLauncher {
public:
    using UrlLauncher::UrlLauncher;
    QCoro::Task<bool> canLaunch(QString) override { co_return false; }
    QCoro::Task<bool> launch(QString url) override {
        // Records the address so that the test can tell whether launch was reached at all, apart
        // from its answer.
        launched.append(url);
        co_return false;
    }
    QStringList launched;
};

TEST_F(QuoteRequestTest, WithoutAMailApplicationARedSnackBarSaysSo) {
    // The container below receives this object's address, so it is declared first and destroyed
    // last.
    NoMailLauncher launcher(module);
    auto list = overrides();
    list.push_back(quorvantis::framework::urlLauncherProvider.overrideWithValue(&launcher));
    quorvantis::framework::state::ProviderContainer noMail(std::move(list));
    billing::BillingScreenState state(noMail);
    runTask(state.requestDaxQuote(page));
    // The refusal by canLaunch is enough: launch must not be tried after it.
    EXPECT_TRUE(launcher.launched.isEmpty());
    const auto* bar = quorvantis::framework::SnackBar::current(page);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), localisation.tr("ui.billing_screen.impossible_d_ouvrir_votre_application"));
    // The style sheet holds the colour with its alpha, so the expected text is built in the same
    // form: #FF5252 becomes #ffff5252.
    EXPECT_TRUE(bar->styleSheet().contains(QColor(QStringLiteral("#FF5252")).name(QColor::HexArgb)));
}

} // namespace QV_UNIT_ID
} // namespace
