#pragma once

#include "await_task.h"
#include "identity/services/archive_service.h"
#include "identity/services/encode_zip.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "messenger_hub.h"
#include "platform/file_selector_provider.h"
#include "scripted_file_selector.h"
#include "state/provider_container.h"
#include "verification/verification_providers.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace quorvantis::testing {

// A root scope with the hash verifier's provider, French texts and a file dialog the test chooses (the
// scripted one unless a test sets selectorInUse before SetUp), and a folder for the files it imports.
class HashVerifierRig : public ::testing::Test {
protected:
    engine::MessengerHub hub;
    channels::BinaryMessenger module{hub.moduleEnd(), QvMessengerGetApi()};
    ScriptedFileSelector selector{module};
    framework::FileSelector* selectorInUse = &selector;
    QTemporaryDir folder;
    QTemporaryDir settings;
    framework::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                         settings.filePath(QStringLiteral("language.json"))};
    std::unique_ptr<framework::state::ProviderContainer> scope;

    void SetUp() override {
        localisation.initialise();
        std::vector<framework::state::ProviderOverride> overrides;
        overrides.push_back(framework::localisationProvider.overrideWithValue(&localisation));
        overrides.push_back(framework::fileSelectorProvider.overrideWithValue(selectorInUse));
        scope = std::make_unique<framework::state::ProviderContainer>(std::move(overrides));
    }

    verification::HashVerifierNotifier& notifier() {
        return scope->notifier(verification::hashVerifierProvider);
    }
    const verification::HashVerifierState& state() { return scope->read(verification::hashVerifierProvider); }

    QString fileOf(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A ZIP of two entries, dated once so that every call gives the same bytes.
    static QByteArray plainZip() {
        return identity::encodeZip({{QStringLiteral("document.txt"), QByteArray("contenu du document")},
                                    {QStringLiteral("metadata.json"), QByteArray(R"({"title":"preuve"})")}},
                                   QDateTime(QDate(2026, 5, 4), QTime(10, 0)));
    }
    // The plain bytes as an archive encrypted with password, as notarisation writes a proof's archive.
    static QByteArray encryptedArchive(const QString& password, const QByteArray& plain) {
        return awaitTask(identity::ArchiveService::encryptArchiveV2(password, plain)).bytes;
    }

    QString tr(const char* key,
               std::initializer_list<framework::Localisation::NamedArgument> named = {}) const {
        return localisation.tr(key, named);
    }
};

} // namespace quorvantis::testing
