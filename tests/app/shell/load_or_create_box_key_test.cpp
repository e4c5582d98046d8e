/*
 * Runs loadOrCreateBoxKey against a fake secure storage that can refuse reads, writes or both,
 * with and without an existing box. A helper waits for the coroutine and turns its result into a
 * key or an error text, plus a flag for an unavailable keyring. The tests then compare that
 * outcome with what the storage holds afterwards, since a wrongly replaced key would cost the user
 * the contents of the box.
 */
#include "../../support/fake_secure_storage.h"
#include "../../support/wait_until.h"
#include "errors/app_exception.h"
#include "platform/keyring_unavailable_error.h"
#include "shell/store/load_or_create_box_key.h"

#include <QHash>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

using quorvantis::shell::kBoxKeyEntry;
using quorvantis::shell::loadOrCreateBoxKey;
using quorvantis::testing::FakeSecureStorage;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// After a finished load either key or error is set. The flag separates a keyring that cannot be
// reached from other failures, which leave it false.
struct Outcome {
    std::optional<QByteArray> key;
    std::optional<std::string> error;
    bool keyringUnavailable = false;
};

Outcome load(FakeSecureStorage& storage, bool boxExists) {
    Outcome outcome;
    bool done = false;
    // The closure needs a name: a lambda coroutine's captures live in the closure object, not in
    // the coroutine's frame, so a temporary one would leave them dangling once the coroutine is
    // suspended.
    auto run = [&]() -> QCoro::Task<> {
        try {
            outcome.key = co_await loadOrCreateBoxKey(storage, boxExists);
        } catch (const quorvantis::framework::KeyringUnavailableError& error) {
            outcome.error = error.what();
            outcome.keyringUnavailable = true;
        } catch (const quorvantis::framework::AppException& error) {
            outcome.error = error.what();
        }
        // Reached after success and after both handlers. An exception of another type would skip
        // it, and the wait below would then fail.
        done = true;
    };
    auto task = run();
    EXPECT_TRUE(waitUntil([&] { return done; }));
    return outcome;
}

const QString kStoredKey =
    QString::fromLatin1(QByteArray(32, '\x07').toBase64(QByteArray::Base64UrlEncoding));

// No usable key stored: a new one is made and saved only while no box exists; beside an existing box the
// start fails instead, since a new key would make the box unreadable.
TEST(LoadOrCreateBoxKey, MakesANewKeyOnlyWhenNoneIsUsableAndNoBoxExists) {
    struct Case {
        const char* name;
        std::optional<QString> stored;
        // Makes reading itself fail, which is treated like a damaged key and not like a locked
        // keyring.
        bool failReads;
    } cases[] = {{"absent", std::nullopt, false},
                 {"empty", QString(""), false},
                 {"not base64url", QString("pas de la base64 !"), false},
                 {"unreadable", std::nullopt, true}};
    for (const Case& c : cases) {
        for (const bool boxExists : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (boxExists ? ", box exists" : ", no box"));
            FakeSecureStorage storage;
            if (c.stored) {
                storage.entries.insert(kBoxKeyEntry, *c.stored);
            }
            storage.failReads = c.failReads;
            const Outcome outcome = load(storage, boxExists);
            if (boxExists) {
                EXPECT_FALSE(outcome.key);
                EXPECT_TRUE(outcome.error);
                EXPECT_FALSE(outcome.keyringUnavailable) << "a damaged key, not a locked keyring";
                EXPECT_EQ(storage.writes, 0);
                // The remaining checks are about a newly made key, which must not exist beside a
                // box.
                continue;
            }
            ASSERT_TRUE(outcome.key) << outcome.error.value_or("");
            EXPECT_EQ(outcome.key->size(), 32);
            const QString saved = storage.entries.value(kBoxKeyEntry);
            // Base64 turns 32 bytes into 44 characters: ten groups of three bytes give 40, and the
            // last two bytes give four more with one padding sign.
            EXPECT_EQ(saved.size(), 44);
            // The saved text has to decode to the very key that was returned, or the next start
            // could not open a box made with this one.
            EXPECT_EQ(QByteArray::fromBase64(saved.toLatin1(), QByteArray::Base64UrlEncoding), *outcome.key);
        }
    }
}

// A locked or missing keyring keeps the key it holds: the step says so, distinctly, and neither makes
// nor saves another key, whether a box exists or not.
TEST(LoadOrCreateBoxKey, ALockedKeyringIsReportedAsSuchAndNoKeyIsMade) {
    struct Case {
        const char* name;
        // False means that reading works and finds no key, so the refusal comes when the new key
        // is to be saved.
        bool lockedForEverything;
        bool boxExists;
    } cases[] = {{"locked, box exists", true, true},
                 {"locked, no box yet", true, false},
                 {"no collection to save in, no box yet", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSecureStorage storage;
        // An unrelated entry, so that the final list of names shows both that nothing was added
        // and that nothing was lost.
        storage.entries.insert(QStringLiteral("other_entry"), QStringLiteral("kept"));
        storage.keyringUnavailable = c.lockedForEverything;
        storage.keyringUnavailableOnWrite = !c.lockedForEverything;
        const Outcome outcome = load(storage, c.boxExists);
        EXPECT_FALSE(outcome.key);
        EXPECT_TRUE(outcome.keyringUnavailable) << outcome.error.value_or("");
        ASSERT_TRUE(outcome.error);
        // rfind with position 0 tests for a prefix; the rest of the message is left open.
        EXPECT_EQ(outcome.error->rfind("Le trousseau du système est verrouillé ou indisponible : ", 0), 0u);
        EXPECT_EQ(storage.writes, 0);
        EXPECT_EQ(storage.entries.keys(), QStringList{"other_entry"});
    }
}

TEST(LoadOrCreateBoxKey, ReturnsTheStoredKeyUnchangedWhateverItsLength) {
    // The loader does not judge the length: 16 bytes come back as stored. LocalBox::open is where
    // a key that is not 32 bytes gets refused.
    for (const int length : {32, 16}) {
        SCOPED_TRACE(length);
        FakeSecureStorage storage;
        const QByteArray key(length, '\x07');
        storage.entries.insert(kBoxKeyEntry,
                               QString::fromLatin1(key.toBase64(QByteArray::Base64UrlEncoding)));
        const Outcome outcome = load(storage, true);
        EXPECT_EQ(outcome.key, key);
        EXPECT_EQ(storage.writes, 0);
    }
}

TEST(LoadOrCreateBoxKey, ANewKeyThatCannotBeSavedIsNotUsed) {
    FakeSecureStorage storage;
    storage.failWrites = true;
    const Outcome outcome = load(storage, false);
    // A box written with a key that was not saved could not be opened at the next start, so the
    // key is withheld even though it was made.
    EXPECT_FALSE(outcome.key);
    ASSERT_TRUE(outcome.error);
    EXPECT_NE(outcome.error->find("keyring refused"), std::string::npos);
}

} // namespace QV_UNIT_ID
} // namespace
