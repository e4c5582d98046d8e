/*
 * Answers text lookups from two tables in memory, m_current for the chosen language and m_fallback
 * for French. initialise() has to run first: it fills both from the JSON files, guided by the
 * language remembered in the settings file. setLanguage() later replaces m_current and writes the
 * choice back. The tr functions fetch their pattern through lookup() and then fill its
 * placeholders, while attachTo() and of() share one attachment through which objects in a tree
 * find their localisation.
 */
#include "localisation/localisation.h"

#include "errors/app_exception.h"
#include "tree/tree_attachment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QSaveFile>
#include <QVariant>
#include <algorithm>

namespace quorvantis::framework {

namespace {

constexpr TreeAttachment<const Localisation> kAttachment("_qv_localisation");
constexpr char kLanguageKey[] = "language";

} // namespace

Localisation::Localisation(QString translationsFolder, QString settingsFile)
    : m_translationsFolder(std::move(translationsFolder))
    , m_settingsFile(std::move(settingsFile)) {}

void Localisation::initialise() {
    m_fallback = loadTable(fallbackLanguage);
    const QString chosen = remembered();
    // An empty or unlisted code from the settings file leads to French instead of an error.
    m_language = isSupported(chosen) ? chosen : QString(fallbackLanguage);
    m_current = m_language == fallbackLanguage ? m_fallback : loadTable(m_language);
}

bool Localisation::isSupported(const QString& code) {
    return std::any_of(supportedLanguages.begin(), supportedLanguages.end(),
                       [&](const char* supported) { return code == QLatin1String(supported); });
}

// These are the two right-to-left languages among the supported ones; another would have to be
// added here as well as to the list.
Qt::LayoutDirection Localisation::layoutDirection() const {
    return m_language == QLatin1String("ar") || m_language == QLatin1String("ur") ? Qt::RightToLeft
                                                                                  : Qt::LeftToRight;
}

void Localisation::setLanguage(const QString& code) {
    if (!isSupported(code)) {
        throw AppException(QStringLiteral("Langue non prise en charge : %1").arg(code));
    }
    // Loaded before m_language changes, so an unreadable file throws with the previous language
    // and texts intact. A failure in remember() comes later, when the switch already holds in
    // memory.
    m_current = code == fallbackLanguage ? m_fallback : loadTable(code);
    m_language = code;
    remember(code);
}

QString Localisation::tr(const char* key, std::initializer_list<NamedArgument> named) const {
    return tr(QString::fromUtf8(key), named);
}

QString Localisation::tr(const QString& key, std::initializer_list<NamedArgument> named) const {
    QString text = lookup(key);
    for (const auto& [name, value] : named) {
        // Replaces every occurrence of the placeholder; one without an argument stays visible in
        // the text.
        text.replace(u'{' + name + u'}', value);
    }
    return text;
}

QString Localisation::trPositional(const char* key, const QStringList& arguments) const {
    const QString pattern = lookup(QString::fromUtf8(key));
    QString text;
    qsizetype from = 0;
    for (const QString& argument : arguments) {
        // Only the pattern is searched, so a "{}" inside an argument is not taken for a slot. For
        // "{} / {}" with 3 and 10, the slots are found at 0 and 5 and the result is "3 / 10".
        // Surplus arguments are dropped, and slots without one stay as "{}".
        const qsizetype slot = pattern.indexOf(QLatin1String("{}"), from);
        if (slot < 0) {
            break;
        }
        text += pattern.mid(from, slot - from);
        text += argument;
        from = slot + 2;
    }
    return text + pattern.mid(from);
}

QString Localisation::displayText(const std::exception& error) const {
    return tr(displayMessage(error));
}

void Localisation::attachTo(QObject& root) const {
    kAttachment.attach(root, this);
}

const Localisation* Localisation::of(const QObject* object) {
    return kAttachment.find(object);
}

QString Localisation::lookup(const QString& key) const {
    // An entry with an empty text counts as found and does not fall through to French.
    if (const auto found = m_current.constFind(key); found != m_current.constEnd()) {
        return *found;
    }
    if (const auto found = m_fallback.constFind(key); found != m_fallback.constEnd()) {
        return *found;
    }
    return key;
}

QHash<QString, QString> Localisation::loadTable(const QString& code) const {
    QFile file(QDir(m_translationsFolder).filePath(code + QStringLiteral(".json")));
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppException(QStringLiteral("Traductions introuvables : %1").arg(file.fileName()));
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // A parse error leaves a null document, so this one test covers broken JSON as well as a top
    // level that is an array.
    if (!document.isObject()) {
        throw AppException(
            QStringLiteral("Traductions illisibles : %1 (%2)").arg(file.fileName(), error.errorString()));
    }
    QHash<QString, QString> table;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // The "pdf" member is the documents' own nested table, not an interface text.
        if (it.value().isString()) {
            table.insert(it.key(), it.value().toString());
        }
    }
    return table;
}

void Localisation::remember(const QString& code) const {
    // QSaveFile does not create folders, so the settings folder must exist before it opens.
    QDir().mkpath(QFileInfo(m_settingsFile).absolutePath());
    QSaveFile file(m_settingsFile);
    if (!file.open(QIODevice::WriteOnly)) {
        throw AppException(QStringLiteral("Choix de langue non enregistré : %1").arg(file.errorString()));
    }
    file.write(
        QJsonDocument(QJsonObject{{QLatin1String(kLanguageKey), code}}).toJson(QJsonDocument::Compact));
    // The target is replaced only here, so a failed write leaves the earlier choice in place.
    // commit() also fails after an earlier write error, which covers the unchecked write() above.
    if (!file.commit()) {
        throw AppException(QStringLiteral("Choix de langue non enregistré : %1").arg(file.errorString()));
    }
}

QString Localisation::remembered() const {
    QFile file(m_settingsFile);
    // No file yet is the ordinary first run; the empty code makes initialise() choose French.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Broken JSON, a missing member and a value that is not text all end as an empty string.
    return QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String(kLanguageKey)).toString();
}

} // namespace quorvantis::framework
