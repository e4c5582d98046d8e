#pragma once

#include "billing/screens/referral_screen.h"
#include "billing_dialogs_fixture.h"
#include "navigation/overlay_toast.h"
#include "platform/share_client.h"
#include "platform/share_client_provider.h"
#include "referral_scope_fixture.h"
#include "share/share_plugin.h"

#include <QGuiApplication>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace quorvantis::testing {

// The referral providers over the stand-in with the real share plugin, and a shown page of 1280 x 720
// with a toast overlay that hosts the referral screen, its dialogs and its snack bars.
class ReferralPageFixture : public ReferralScopeFixture {
protected:
    runner::SharePlugin sharePlugin{hub.hostEnd()};
    framework::ShareClient shareClient{module};
    std::unique_ptr<QWidget> page;
    std::unique_ptr<framework::OverlayToast> overlay;
    std::unique_ptr<SnackRecorder> recorder;
    QPointer<billing::ReferralScreen> screen;
    // The page's texts, in a language that the tests switch (it remembers the choice in a file).
    QTemporaryDir languageFolder;
    framework::Localisation texts{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                  languageFolder.filePath(QStringLiteral("language.json"))};

    void SetUp() override {
        ReferralScopeFixture::SetUp();
        framework::AppTheme::apply(*qApp, QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"));
        std::vector<framework::state::ProviderOverride> list = overrides();
        list.push_back(framework::urlLauncherProvider.overrideWithValue(&urlLauncher));
        list.push_back(billing::referralServiceProvider.overrideWithValue(
            std::make_shared<billing::ReferralService>(auth, backendAccess, origin, captureLog())));
        list.push_back(framework::shareClientProvider.overrideWithValue(&shareClient));
        texts.initialise();
        list.push_back(framework::localisationProvider.overrideWithValue(&texts));
        scope = std::make_unique<framework::state::ProviderContainer>(std::move(list));
        makePage();
    }
    void TearDown() override {
        // The overlay first: the page would take it along.
        overlay.reset();
        recorder.reset();
        page.reset();
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        ReferralScopeFixture::TearDown();
    }

    void makePage() {
        recorder.reset();
        overlay.reset();
        page = std::make_unique<QWidget>();
        page->setObjectName(QStringLiteral("referralTestPage"));
        new QVBoxLayout(page.get());
        page->layout()->setContentsMargins(0, 0, 0, 0);
        page->resize(1280, 720);
        overlay = std::make_unique<framework::OverlayToast>(*page);
        recorder = std::make_unique<SnackRecorder>(*page);
        page->show();
    }
    // The page in language (its direction included), its screen built anew as the application does.
    billing::ReferralScreen& openScreen(const char* language = "fr") {
        texts.setLanguage(QString::fromLatin1(language));
        QGuiApplication::setLayoutDirection(texts.layoutDirection());
        page->setLayoutDirection(texts.layoutDirection());
        delete screen.data();
        // The status provider of a closed page is let go on the next turn of the event loop.
        QCoreApplication::processEvents();
        screen = new billing::ReferralScreen(*scope);
        page->layout()->addWidget(screen);
        return *screen;
    }
    // The widget the screen shows for its provider's state now.
    QString shownState() const {
        auto* states = screen->findChild<QStackedWidget*>();
        return states != nullptr && states->currentWidget() != nullptr ? states->currentWidget()->objectName()
                                                                       : QString();
    }
    bool settledOn(const char* state) {
        return waitUntil([&] { return shownState() == QLatin1String(state); }, 15000);
    }
    template <typename W = QWidget> W* part(const char* name) const {
        return screen->findChild<W*>(QString::fromLatin1(name));
    }
    QString textOf(const char* name) const {
        auto* label = part<QLabel>(name);
        return label != nullptr ? label->text() : QStringLiteral("<none>");
    }
    bool shown(const char* name) const {
        auto* widget = part(name);
        return widget != nullptr && widget->isVisibleTo(screen);
    }
    // The next "/referral/me" answers body.
    void statusIs(const nlohmann::json& body) { answerNext("/referral/me", 200, body.dump()); }
    // The dialog named referralCodeDialog over the page, once shown.
    QWidget* codeDialog() {
        QWidget* found = nullptr;
        waitUntil(
            [&] {
                for (QWidget* dialog : page->findChildren<QWidget*>(QStringLiteral("referralCodeDialog"))) {
                    if (dialog->isVisible()) {
                        found = dialog;
                        return true;
                    }
                }
                return false;
            },
            15000);
        return found;
    }
    bool noCodeDialog() {
        for (QWidget* dialog : page->findChildren<QWidget*>(QStringLiteral("referralCodeDialog"))) {
            if (dialog->isVisible()) {
                return false;
            }
        }
        return true;
    }
    std::size_t sentCount(const std::string& path) const { return sent(path).size(); }
};

} // namespace quorvantis::testing
