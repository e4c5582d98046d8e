#pragma once

#include "billing/billing_providers.h"
#include "dialog_driver.h"
#include "hosted/hosted_auth_provider.h"
#include "localisation/localisation_provider.h"
#include "navigation/navigator.h"
#include "notarisation/notarisation_providers.h"
#include "notarisation/screens/new_notarisation_screen.h"
#include "notarisation/widgets/console_line_stream.h"
#include "notarisation_backend_fixture.h"
#include "platform/file_selector.h"
#include "platform/file_selector_provider.h"
#include "recording_notifications.h"
#include "shell/backend/backend_providers.h"
#include "shell/notifications/notification_facility.h"
#include "shell/notifications/notification_providers.h"
#include "shell/notifications/notification_service.h"
#include "shell/sidebar/destination_pages.h"
#include "shell/sidebar/sidebar_providers.h"
#include "shell/store/secure_box_providers.h"
#include "state/provider_container.h"
#include "tasks/start_detached.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QStringList>
#include <deque>
#include <memory>
#include <stdexcept>

namespace quorvantis::testing {

// The file dialog as a test scripts it: each call gives the next answer, or fails when told to.
class ScriptedFileSelector : public framework::FileSelector {
public:
    using FileSelector::FileSelector;

    QCoro::Task<QStringList> openFiles() override {
        ++calls;
        if (failure) {
            throw std::runtime_error(*failure);
        }
        QStringList answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        co_return answer;
    }

    std::deque<QStringList> answers;
    std::optional<std::string> failure;
    int calls = 0;
};

// The new-notarisation screen in a navigator over the stand-in: the signed-in user of the backend fixture,
// its repository and box, the billing read from the stand-in, a scripted file dialog, recorded
// notifications and a store prompt that counts its requests under a clock the test sets.
class NewNotarisationScreenFixture : public NotarisationBackendFixture {
protected:
    static constexpr qint64 kMiB = 1048576;

    ScriptedFileSelector selector{module};
    // The file dialog the screens get: the scripted one unless a test picks through the plugin.
    framework::FileSelector* selectorInUse = &selector;
    RecordingNotifications facility;
    shell::NotificationService notifications{
        facility,
        [this](const QString& key, const QVariantMap& arguments) {
            QString text = localisation.tr(key);
            for (auto it = arguments.cbegin(); it != arguments.cend(); ++it) {
                text.replace('{' + it.key() + '}', it.value().toString());
            }
            return text;
        },
        [] {
            return true;
        }};
    QDateTime reviewClock{QDate(2026, 5, 4), QTime(10, 0)};
    int reviewRequests = 0;
    std::unique_ptr<framework::state::ProviderContainer> scope;
    std::unique_ptr<framework::Navigator> navigator;
    std::shared_ptr<std::optional<QVariant>> result = std::make_shared<std::optional<QVariant>>();
    QTemporaryDir files;
    QTemporaryDir languageSettings;
    std::unique_ptr<framework::Localisation> spoken;

    void SetUp() override {
        NotarisationBackendFixture::SetUp();
        framework::AppTheme::apply(*qApp, QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"));
        runTask(notifications.initNotificationService());
        scope = std::make_unique<framework::state::ProviderContainer>(overrides());
    }
    void TearDown() override {
        closeNavigator();
        NotarisationBackendFixture::TearDown();
        scope.reset();
    }

    // The screens speak language from now on (French by default): the scope is made again with its
    // texts. The pipeline and the notifications keep French.
    void speak(const QString& language) {
        closeNavigator();
        spoken = std::make_unique<framework::Localisation>(
            QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
            languageSettings.filePath(QLatin1String(framework::Localisation::settingsFileName)));
        spoken->initialise();
        spoken->setLanguage(language);
        scope = std::make_unique<framework::state::ProviderContainer>(overrides());
    }
    // The texts the screens show.
    const framework::Localisation& shownTexts() const { return spoken ? *spoken : localisation; }

    void closeNavigator() {
        // The billing read the screen started must end while its scope is still there.
        if (navigator != nullptr) {
            waitUntil([this] { return !scope->read(billing::billingInfoProvider).isLoading(); });
        }
        navigator.reset();
        // Deferred deletions of the pages and dialogs before the scope goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::vector<framework::state::ProviderOverride> overrides() {
        std::vector<framework::state::ProviderOverride> list;
        list.push_back(
            shell::secureBoxStoreProvider.overrideWithValue(std::shared_ptr<shell::SecureBoxStore>(box)));
        list.push_back(notarisation::notarisationRepositoryProvider.overrideWith(
            [this](framework::state::Ref&) { return repository; }));
        list.push_back(framework::localisationProvider.overrideWithValue(&shownTexts()));
        list.push_back(framework::hostedAuthProvider.overrideWithValue(&auth));
        list.push_back(shell::backendAccessProvider.overrideWithValue(&backendAccess));
        list.push_back(shell::backendOriginProvider.overrideWithValue(origin));
        list.push_back(framework::fileSelectorProvider.overrideWithValue(selectorInUse));
        list.push_back(shell::notificationServiceProvider.overrideWithValue(&notifications));
        list.push_back(notarisation::reviewPromptServiceProvider.overrideWith([this](framework::state::Ref&) {
            return std::make_shared<notarisation::ReviewPromptService>(
                box,
                notarisation::ReviewPromptService::StoreReview{[]() -> QCoro::Task<bool> { co_return true; },
                                                               [this]() -> QCoro::Task<> {
                                                                   ++reviewRequests;
                                                                   co_return;
                                                               }},
                [this] { return reviewClock; }, captureLog());
        }));
        shell::DestinationPages pages =
            shell::DestinationPages::placeholders(shownTexts(), [] { return QString(); });
        list.push_back(shell::destinationPagesProvider.overrideWithValue(pages));
        return list;
    }

    // A navigator at size with the explorer at its root and the screen pushed for a result above it.
    notarisation::NewNotarisationScreen* openScreen(QSize size) {
        navigator = std::make_unique<framework::Navigator>([] {
            auto* explorer = new QLabel(QStringLiteral("explorateur"));
            explorer->setObjectName(QStringLiteral("explorerTestPage"));
            return explorer;
        });
        scope->attachTo(*navigator);
        navigator->resize(size);
        navigator->show();
        auto* screen = new notarisation::NewNotarisationScreen(*scope);
        framework::startDetached([](framework::Navigator& host, QWidget* page,
                                    std::shared_ptr<std::optional<QVariant>> into) -> QCoro::Task<> {
            *into = co_await host.pushForResult(page, QStringLiteral("/notarisation/new"));
        }(*navigator, screen, result));
        QCoreApplication::processEvents();
        return screen;
    }

    // A file of size bytes under the test's folder; a large one is sparse.
    QString fileOf(const QString& name, qint64 size, const QByteArray& content = {}) {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        if (!content.isEmpty()) {
            file.write(content);
        } else {
            EXPECT_TRUE(file.resize(size));
        }
        return path;
    }

    // Every console line the screen sends, as it sends it, with the step shown at that moment.
    struct SentLine {
        QString text;
        QString step;
        double progress;
    };
    std::shared_ptr<std::vector<SentLine>> recordLines(notarisation::NewNotarisationScreen& screen) {
        auto sent = std::make_shared<std::vector<SentLine>>();
        QObject::connect(&screen.consoleLines(), &notarisation::ConsoleLineStream::lineSent, &screen,
                         [sent, &screen](const QString& line) {
                             sent->push_back({line, screen.state().currentStep, screen.state().progress});
                         });
        return sent;
    }

    template <typename W> W* find(const QWidget& root, const QString& name) {
        auto* widget = root.findChild<W*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
};

} // namespace quorvantis::testing
