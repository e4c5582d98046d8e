/*
 * Keeps text entries encrypted in one SQLite file. LocalBox::open checks the key length, creates
 * the folder, opens the database and proves the key against a sealed check row before the caller
 * gets the box. After that get, put and remove turn the entry key into an id through m_cipher and
 * run one of three statements prepared once and shared by all calls. SQLite failures go through
 * fail, which throws with the connection's own error text.
 */
#include "local_box.h"

#include "errors/app_exception.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

namespace quorvantis::shell {

using framework::AppException;

namespace {

// First byte of every sealed entry: "ab" is sealed as the bytes 01 61 62, and an empty string as
// 01 alone. get refuses a value without it.
constexpr char kStringTag = '\x01';
const QByteArray kCheckPlain = "quorvantis-box-check-v1";

// Resets a shared statement when the calling method ends, also by exception. Without the reset a
// stepped SELECT would hold its read transaction open and the next bind would fail. It does not
// finalize; the LocalBox destructor does.
struct Statement {
    sqlite3_stmt* statement;
    ~Statement() { sqlite3_reset(statement); }
};

void bindBlob(sqlite3_stmt* statement, int index, const QByteArray& blob) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because callers pass
    // temporaries that are gone before the statement is stepped.
    sqlite3_bind_blob(statement, index, blob.constData(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
}

QByteArray columnBlob(sqlite3_stmt* statement, int index) {
    // Copies the bytes, since SQLite's pointer is valid only until the statement is stepped again,
    // reset or finalized.
    return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, index)),
                      sqlite3_column_bytes(statement, index));
}

} // namespace

QString LocalBox::filePathFor(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name + QStringLiteral(".qvbox"));
}

std::unique_ptr<LocalBox> LocalBox::open(const QString& folder, const QString& name, QByteArrayView key) {
    if (key.size() != 32) {
        throw AppException(QStringLiteral("The encryption key has to be a 32 byte (256 bit) array."));
    }
    if (!QDir().mkpath(folder)) {
        throw AppException(
            QStringLiteral("Le dossier du coffre local ne peut pas être créé : %1").arg(folder));
    }
    // Ownership starts before the database is opened, so if a later step throws, the destructor
    // releases whatever was opened by then.
    std::unique_ptr<LocalBox> box(new LocalBox(name, filePathFor(folder, name), key));
    box->openDatabase();
    box->verifyOrWriteCheck();
    return box;
}

LocalBox::LocalBox(QString name, QString path, QByteArrayView key)
    : m_name(std::move(name))
    , m_path(std::move(path))
    , m_cipher(key) {}

LocalBox::~LocalBox() {
    // Statements go first because sqlite3_close refuses to close a connection that still has some.
    // Null pointers are accepted, so a half-opened box can be destroyed too.
    sqlite3_finalize(m_select);
    sqlite3_finalize(m_upsert);
    sqlite3_finalize(m_delete);
    sqlite3_close(m_db);
}

void LocalBox::fail(const QString& what) const {
    throw AppException(
        QStringLiteral("%1 (%2) : %3").arg(what, m_name, QString::fromUtf8(sqlite3_errmsg(m_db))));
}

void LocalBox::openDatabase() {
    // Readable by the user only, boxes made before included; SQLite gives its journal and WAL files the
    // rights of the database file.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(m_path);
    // A new file gets its rights at creation, before it holds data. NewOnly makes the open fail if
    // the file appeared after the exists test. SQLite takes the resulting empty file as a new
    // database.
    const bool ownerOnlyFile = file.exists()
                                   ? file.setPermissions(ownerOnly)
                                   : file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly);
    if (!ownerOnlyFile) {
        throw AppException(
            QStringLiteral("Le coffre local ne peut pas être réservé à l'utilisateur : %1").arg(m_path));
    }
    // On POSIX, closing any descriptor of a file drops the process's locks on it, so this one is
    // closed before SQLite opens the file.
    file.close();
    if (sqlite3_open_v2(m_path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        fail(QStringLiteral("Le coffre local ne peut pas être ouvert"));
    }
    // Waits up to 5 seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(m_db, 5000);
    // WAL with full sync: a completed write survives a crash or a killed process.
    execute("PRAGMA journal_mode=WAL");
    execute("PRAGMA synchronous=FULL");
    execute("CREATE TABLE IF NOT EXISTS box_meta (name TEXT PRIMARY KEY, value BLOB NOT NULL)");
    execute(
        "CREATE TABLE IF NOT EXISTS box_entries (id BLOB PRIMARY KEY, value BLOB NOT NULL) WITHOUT ROWID");
    // The tables have to exist by now, because SQLite resolves table names when it prepares a
    // statement.
    m_select = prepare("SELECT value FROM box_entries WHERE id = ?1");
    m_upsert = prepare("INSERT INTO box_entries (id, value) VALUES (?1, ?2) "
                       "ON CONFLICT(id) DO UPDATE SET value = excluded.value");
    m_delete = prepare("DELETE FROM box_entries WHERE id = ?1");
}

void LocalBox::verifyOrWriteCheck() {
    // The length 6 covers the zero byte and the five letters; without it the array would end at
    // the zero byte and be empty.
    const QByteArray aad = m_name.toUtf8() + QByteArray("\0check", 6);
    // Takes the write lock before reading, so two processes opening a new box cannot both find no
    // check row and both write one.
    execute("BEGIN IMMEDIATE");
    sqlite3_stmt* select = prepare("SELECT value FROM box_meta WHERE name = 'check'");
    const int step = sqlite3_step(select);
    const QByteArray sealed = step == SQLITE_ROW ? columnBlob(select, 0) : QByteArray();
    sqlite3_finalize(select);
    if (step == SQLITE_ROW) {
        execute("COMMIT");
        // A failed decryption gives an empty optional, which also differs from kCheckPlain, so
        // both cases end in the same error.
        if (m_cipher.open(sealed, aad) != kCheckPlain) {
            throw AppException(
                QStringLiteral("Le coffre local « %1 » ne s'ouvre pas avec cette clé de chiffrement.")
                    .arg(m_name));
        }
        return;
    }
    // Only SQLITE_DONE proves that the row is absent. A read error must not pass for a new box, or
    // a check would be written under an unproven key.
    if (step != SQLITE_DONE) {
        execute("ROLLBACK");
        fail(QStringLiteral("Le coffre local est illisible"));
    }
    sqlite3_stmt* insert = prepare("INSERT INTO box_meta (name, value) VALUES ('check', ?1)");
    // On the first open the given key becomes the box's key: later opens must decrypt this row.
    bindBlob(insert, 1, m_cipher.seal(kCheckPlain, aad));
    const bool inserted = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_finalize(insert);
    if (!inserted) {
        execute("ROLLBACK");
        fail(QStringLiteral("Le coffre local ne peut pas être créé"));
    }
    execute("COMMIT");
}

void LocalBox::execute(const char* sql) const {
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail(QStringLiteral("Échec d'une opération du coffre local"));
    }
}

sqlite3_stmt* LocalBox::prepare(const char* sql) const {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        fail(QStringLiteral("Échec d'une opération du coffre local"));
    }
    return statement;
}

QByteArray LocalBox::aadFor(const QString& key) const {
    // The zero byte keeps name and key apart: "ab" with "c" and "a" with "bc" give different
    // bytes. get and put must build the same value, or entries no longer decrypt.
    return m_name.toUtf8() + '\0' + key.toUtf8();
}

std::optional<QString> LocalBox::get(const QString& key) const {
    const Statement guard{m_select};
    bindBlob(m_select, 1, m_cipher.entryId(key.toUtf8()));
    const int step = sqlite3_step(m_select);
    if (step == SQLITE_DONE) {
        return std::nullopt;
    }
    if (step != SQLITE_ROW) {
        fail(QStringLiteral("Lecture impossible dans le coffre local"));
    }
    const auto plain = m_cipher.open(columnBlob(m_select, 0), aadFor(key));
    if (!plain) {
        throw AppException(QStringLiteral("L'entrée « %1 » du coffre local est altérée.").arg(key));
    }
    if (plain->isEmpty() || plain->at(0) != kStringTag) {
        throw AppException(QStringLiteral("L'entrée « %1 » du coffre local n'est pas un texte.").arg(key));
    }
    // Skips the tag, so a stored empty string comes back as an empty string and not as nullopt.
    return QString::fromUtf8(plain->constData() + 1, plain->size() - 1);
}

void LocalBox::put(const QString& key, const QString& value) {
    const Statement guard{m_upsert};
    bindBlob(m_upsert, 1, m_cipher.entryId(key.toUtf8()));
    bindBlob(m_upsert, 2, m_cipher.seal(kStringTag + value.toUtf8(), aadFor(key)));
    if (sqlite3_step(m_upsert) != SQLITE_DONE) {
        fail(QStringLiteral("Écriture impossible dans le coffre local"));
    }
}

void LocalBox::remove(const QString& key) {
    const Statement guard{m_delete};
    bindBlob(m_delete, 1, m_cipher.entryId(key.toUtf8()));
    // A DELETE that matches no row also ends with SQLITE_DONE, so removing an absent key succeeds.
    if (sqlite3_step(m_delete) != SQLITE_DONE) {
        fail(QStringLiteral("Suppression impossible dans le coffre local"));
    }
}

void LocalBox::removeAll(const QStringList& keys) {
    execute("BEGIN IMMEDIATE");
    try {
        for (const QString& key : keys) {
            remove(key);
        }
    } catch (const std::exception&) {
        // Calls SQLite directly instead of execute, so a failing rollback cannot replace the
        // exception being rethrown.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    execute("COMMIT");
}

void LocalBox::clear() {
    // box_meta stays, so the emptied box still opens only with the same key.
    execute("DELETE FROM box_entries");
}

} // namespace quorvantis::shell
