#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <exception>
#include <initializer_list>
#include <utility>

class QObject;

namespace quorvantis::framework {

// The interface texts: one flat JSON file of dotted keys per language, French as the fallback, the
// chosen language remembered in a settings file between runs.
class Localisation {
public:
    using NamedArgument = std::pair<QString, QString>;

    // The ten interface languages, French first.
    static constexpr std::array<const char*, 10> supportedLanguages{"fr", "en", "zh", "hi", "es",
                                                                    "ar", "bn", "ru", "pt", "ur"};
    static constexpr const char* fallbackLanguage = "fr";
    // The settings file's name inside the application-support folder.
    static constexpr const char* settingsFileName = "language.json";

    // translationsFolder holds "<code>.json"; settingsFile remembers the chosen language.
    Localisation(QString translationsFolder, QString settingsFile);

    // Loads French and the remembered language (French when none); throws an AppException when the
    // French file cannot be read.
    void initialise();

    static bool isSupported(const QString& code);
    QString language() const { return m_language; }
    QLocale locale() const { return QLocale(m_language); }
    Qt::LayoutDirection layoutDirection() const;
    // Switches to a supported language and remembers it; throws an AppException for any other.
    void setLanguage(const QString& code);

    // The text of key in the current language, else in French, else the key itself; "{name}" is
    // replaced by the named argument of that name.
    QString tr(const char* key, std::initializer_list<NamedArgument> named = {}) const;
    QString tr(const QString& key, std::initializer_list<NamedArgument> named = {}) const;
    // The same with positional arguments: each "{}" takes the next one.
    QString trPositional(const char* key, const QStringList& arguments) const;

    // What a screen shows for a failure: its message without a leading "Exception: ", translated when
    // the message is a localisation key (a French text has no entry and stays as it is).
    QString displayText(const std::exception& error) const;

    // Makes this object the localisation of root and everything under it.
    void attachTo(QObject& root) const;
    // The localisation attached to object or its nearest ancestor, or null.
    static const Localisation* of(const QObject* object);

private:
    QString lookup(const QString& key) const;
    QHash<QString, QString> loadTable(const QString& code) const;
    void remember(const QString& code) const;
    QString remembered() const;

    QString m_translationsFolder;
    QString m_settingsFile;
    QString m_language = fallbackLanguage;
    QHash<QString, QString> m_current;
    QHash<QString, QString> m_fallback;
};

} // namespace quorvantis::framework
