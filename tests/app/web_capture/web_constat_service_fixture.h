/*
 * Registers one account at the backend, fills parts with values, pointers and closures over the
 * fixture, and builds the service from them. A test passes input() to the service, then checks the
 * result through the archive file, the list in the box and the requests the backend logged. The
 * closures read now and signedIn when called, so changing those members reaches a service already
 * built. After a change to parts, remake() builds a new service over the same box and folder.
 */
#pragma once

#include "auth_backend_fixture.h"
#include "in_memory_secure_box_store.h"
#include "web_capture/models/web_constat_time.h"
#include "web_capture/services/web_constat_service.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

namespace quorvantis::testing {

// A signed-in user of the stand-in, a memory box, a documents folder, a clock the test sets, and the web
// capture service over them, anchoring at the stand-in and reading its ledger gateway.
class WebConstatServiceFixture : public AuthBackendFixture {
protected:
    // Twelve words whose last one satisfies the BIP-39 checksum, so the phrase passes as a valid
    // one.
    static constexpr char kPhrase[] =
        "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about";
    static constexpr char kPassword[] = "mot-de-passe-constat";

    // Owned by the fixture as well, so stored records survive remake() and a new service can be
    // tested against what an earlier one left.
    std::shared_ptr<InMemorySecureBoxStore> box = std::make_shared<InMemorySecureBoxStore>();
    QTemporaryDir documentsFolder;
    // Kept apart from documentsFolder, so page files never mix with the archives.
    QTemporaryDir pages;
    // Later than the audit and both captures of input(), the last of which is at 10:00:02.000.
    QDateTime now = *web_capture::parseWebConstatTime(QStringLiteral("2026-12-16T10:00:05.120Z"));
    QString uid;
    bool signedIn = true;
    web_capture::WebConstatService::Parts parts;
    std::unique_ptr<web_capture::WebConstatService> service;

    void SetUp() override {
        // Has to come first: the account below is created against what the base sets up.
        AuthBackendFixture::SetUp();
        uid = runTask(auth.createUserWithEmailAndPassword(QStringLiteral("wen@example.org"),
                                                          QStringLiteral("pass-1234")))
                  .uid;
        parts.store = box;
        parts.signedInUid = [this]() -> std::optional<QString> {
            // uid keeps its value after a sign-out, so tests can still compare owners with it.
            return signedIn ? std::optional<QString>(uid) : std::nullopt;
        };
        parts.documentsFolder = documentsFolder.path();
        parts.console = captureLog();
        parts.clock = [this] {
            return now;
        };
        parts.hostedAuth = &auth;
        parts.localisation = &localisation;
        parts.backendAccess = &backendAccess;
        parts.backendOrigin = origin;
        parts.ledgerGatewayOrigin = origin + QStringLiteral("/ledger");
        remake();
    }

    // The new service is constructed before the old one is destroyed, so both exist for a moment.
    void remake() { service = std::make_unique<web_capture::WebConstatService>(parts); }

    QString tr(const char* key, std::initializer_list<framework::Localisation::NamedArgument> named = {}) {
        return localisation.tr(key, named);
    }
    void signOut() {
        runTask(auth.signOut());
        // The service learns of the sign-out through this flag; without it signedInUid would go on
        // answering uid.
        signedIn = false;
    }

    QString writePage(const QString& name, const QByteArray& bytes) {
        const QString path = pages.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The file closes as the function returns, so the bytes are on disk before the caller uses
        // the path.
        return path;
    }
    static QByteArray png(int seed, int size) {
        // The PNG signature followed by filler, not a decodable image. The byte at index i is i *
        // 31 + seed modulo 256, so index 8 holds 249 for seed 1 and 250 for seed 2, which keeps
        // the two pages distinct. A size below 8 still gives the 8 signature bytes.
        QByteArray bytes = QByteArray::fromHex("89504e470d0a1a0a");
        while (bytes.size() < size) {
            bytes.append(char((bytes.size() * 31 + seed) & 0xff));
        }
        return bytes;
    }
    // Two pages: the first screenshot in the capture's bytes, the second only in its file.
    web_capture::WebConstatService::FinalizeInput input() {
        web_capture::WebConstatService::FinalizeInput in;
        in.auditReport = {QStringLiteral("127.0.0.1"), -250, false,
                          QStringLiteral("linux Debian GNU/Linux 12"),
                          QStringLiteral("2026-12-16T09:59:58.004Z")};
        // The first file holds "stale", so reading it in place of the bytes in screenshots would
        // show up in the result.
        in.captures = {
            {QStringLiteral("https://example.org/caf\u00e9"),
             writePage(QStringLiteral("a.png"), QByteArray("stale")),
             QStringLiteral("<html>\u00e9t\u00e9</html>"), QStringLiteral("127.0.0.1"),
             QStringLiteral("2026-12-16T10:00:01.100Z")},
            {QStringLiteral("https://example.org/two"), writePage(QStringLiteral("b.png"), png(2, 5000)),
             QString(), QStringLiteral("N/A"), QStringLiteral("2026-12-16T10:00:02.000Z")},
        };
        // Matched to captures by position; the empty entry stands for the page whose image is only
        // in b.png.
        in.screenshots = {png(1, 3000), QByteArray()};
        in.password = QString::fromLatin1(kPassword);
        in.recoveryPhrase = QString::fromLatin1(kPhrase);
        in.title = QStringLiteral("Offre : l'\u00e9t\u00e9  2026");
        return in;
    }

    QString archivePath(const QString& fileHash) const {
        return documentsFolder.filePath(QStringLiteral("web_constat_") + fileHash + QStringLiteral(".bin"));
    }
    QByteArray archiveBytes(const QString& fileHash) const {
        QFile file(archivePath(fileHash));
        // A missing or unreadable archive gives empty bytes, not a failure, so a test should check
        // for content before comparing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    std::vector<backend::RequestLog::Entry> anchorings() const {
        return backend.server->requests().to("/anchor-full");
    }
    QString storedList() const { return box->value(QStringLiteral("local_web_constats")); }
};

} // namespace quorvantis::testing
