// The module's real start against a keyring of the test's own that is missing, locked or open, with the
// real secure-storage plugin: a keyring the user can mend leads to the retry, never to the reset of
// intact data; a damaged store still leads to the reset.
#include "../../support/private_keyring.h"
#include "../../support/wait_until.h"
#include "folders/app_folders.h"
#include "module_host.h"
#include "shell/store/local_box.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using quorvantis::framework::AppFolders;
using quorvantis::shell::LocalBox;
using quorvantis::testing::ModuleHost;
using quorvantis::testing::PrivateKeyring;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

constexpr char kBoxName[] = "quorvantis_secure_vault";
constexpr char kPassword[] = "mot de passe de session";

QByteArray boxKey(char seed) {
    QByteArray key(32, Qt::Uninitialized);
    for (int i = 0; i < key.size(); ++i) {
        key[i] = static_cast<char>(seed ^ (i * 7));
    }
    return key;
}

QString encoded(const QByteArray& key) {
    return QString::fromLatin1(key.toBase64(QByteArray::Base64UrlEncoding));
}

// The application's folders and the keyring in the test's own temporary folders; the module's assets
// are the source translations and an environment whose backend refuses every connection (the tolerated
// steps fail at once, the storage steps are what is tested).
class KeyringStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::link(QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                QDir(assets.path()).filePath("translations")));
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        QFile env(QDir(assets.path()).filePath(".env"));
        ASSERT_TRUE(env.open(QIODevice::WriteOnly));
        env.write(QStringLiteral("VEK_BACKEND_URL=http://127.0.0.1:%1\n").arg(port).toUtf8());
    }

    // The box as an earlier run left it, with one entry.
    void makeBox(const QByteArray& key) {
        LocalBox::open(AppFolders::documents(), kBoxName, key)->put("user_mnemonic", "abandon ability able");
    }

    // Stores the key from another process, so this one meets the keyring first when the module starts.
    void storeKeyElsewhere(const QByteArray& key) {
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedChannels);
        writer.start(QStringLiteral(QV_KEYRING_ENTRY_WRITER), {"quorvantis_hive_key", encoded(key)});
        ASSERT_TRUE(writer.waitForFinished(30000));
        ASSERT_EQ(writer.exitCode(), 0);
    }

    // The screen the start (or a retry) settles on once the root view is no longer previous: the name of
    // its remedy's button, or the interface's start screen.
    QString settledScreen(const QWidget* previous = nullptr) {
        QString name;
        waitUntil(
            [&] {
                QWidget* root = host->root();
                if (root == nullptr || root == previous) {
                    return false;
                }
                if (root->findChild<QWidget*>("authChecker") != nullptr) {
                    name = "authChecker";
                } else if (root->findChild<QPushButton*>("retryKeyringButton") != nullptr) {
                    name = "retryKeyringButton";
                } else if (root->findChild<QPushButton*>("resetStorageButton") != nullptr) {
                    name = "resetStorageButton";
                }
                return !name.isEmpty();
            },
            60000);
        return name;
    }

    QString log() const {
        QFile file(QDir(AppFolders::applicationSupport()).filePath("quorvantis_diagnostics.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The box still opens with key and holds its entry.
    void expectBoxIntact(const QByteArray& key) {
        std::unique_ptr<LocalBox> box;
        ASSERT_NO_THROW(box = LocalBox::open(AppFolders::documents(), kBoxName, key));
        EXPECT_EQ(box->get("user_mnemonic"), QStringLiteral("abandon ability able"));
    }

    // Made at the start, as the runner makes them: the secure-storage plugin meets the keyring at once.
    void startModule() {
        host = std::make_unique<ModuleHost>(assets.path());
        host->start();
    }
    QWidget* root() const { return host->root(); }

    PrivateKeyring keyring;
    QTemporaryDir assets;
    std::unique_ptr<ModuleHost> host;
};

TEST_F(KeyringStartTest, NoSecretServiceThenOneStartedTheRetryOpensTheStoreWithItsData) {
    const QByteArray key = boxKey('\x5A');
    keyring.start(kPassword);
    storeKeyElsewhere(key);
    keyring.stop();
    makeBox(key);

    startModule();
    ASSERT_EQ(settledScreen(), "retryKeyringButton") << log().toStdString();
    EXPECT_EQ(root()->findChild<QPushButton*>("resetStorageButton"), nullptr);
    EXPECT_TRUE(
        log().contains("] CRITICAL STARTUP ERROR: Le trousseau du système est verrouillé ou indisponible"));

    keyring.start(kPassword);
    const QWidget* keyringScreen = root();
    root()->findChild<QPushButton*>("retryKeyringButton")->click();
    ASSERT_EQ(settledScreen(keyringScreen), "authChecker") << log().toStdString();
    EXPECT_TRUE(log().contains("[STARTUP] 13."));
    expectBoxIntact(key);
}

TEST_F(KeyringStartTest, ALockedKeyringShowsTheKeyringScreenNotTheReset) {
    const QByteArray key = boxKey('\x3C');
    keyring.start(kPassword);
    storeKeyElsewhere(key);
    keyring.stop();
    keyring.start("un autre mot de passe");
    makeBox(key);

    startModule();
    ASSERT_EQ(settledScreen(), "retryKeyringButton") << log().toStdString();
    EXPECT_EQ(root()->findChild<QPushButton*>("resetStorageButton"), nullptr);
    expectBoxIntact(key);
}

TEST_F(KeyringStartTest, ABoxThatTheStoredKeyDoesNotOpenStillOffersTheReset) {
    keyring.start(kPassword);
    storeKeyElsewhere(boxKey('\x11'));
    makeBox(boxKey('\x22'));

    startModule();
    ASSERT_EQ(settledScreen(), "resetStorageButton") << log().toStdString();
    EXPECT_EQ(root()->findChild<QPushButton*>("retryKeyringButton"), nullptr);
}

} // namespace QV_UNIT_ID
} // namespace
