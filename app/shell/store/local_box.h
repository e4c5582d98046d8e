#pragma once

#include "key_value_box.h"
#include "shell/store/box_cipher.h"

#include <QByteArrayView>
#include <QString>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace quorvantis::shell {

// An encrypted box in one SQLite file, "<name>.qvbox" in its folder. Entry keys are stored only as
// HMACs, values sealed with AES-256-GCM bound to the box name and the entry key, and a sealed check row
// makes a wrong key fail at open instead of reading as an empty box.
class LocalBox : public KeyValueBox {
public:
    // Creates the box when its file does not exist. Throws AppException when the key is not 32 bytes,
    // does not open this box, or the file cannot be used.
    static std::unique_ptr<LocalBox> open(const QString& folder, const QString& name, QByteArrayView key);
    static QString filePathFor(const QString& folder, const QString& name);
    ~LocalBox() override;

    QString name() const override { return m_name; }
    QString filePath() const { return m_path; }
    std::optional<QString> get(const QString& key) const override;
    void put(const QString& key, const QString& value) override;
    void remove(const QString& key) override;
    void removeAll(const QStringList& keys) override;
    void clear() override;

private:
    LocalBox(QString name, QString path, QByteArrayView key);
    void openDatabase();
    void verifyOrWriteCheck();
    void execute(const char* sql) const;
    sqlite3_stmt* prepare(const char* sql) const;
    [[noreturn]] void fail(const QString& what) const;
    QByteArray aadFor(const QString& key) const;

    QString m_name;
    QString m_path;
    BoxCipher m_cipher;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_select = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_delete = nullptr;
};

} // namespace quorvantis::shell
