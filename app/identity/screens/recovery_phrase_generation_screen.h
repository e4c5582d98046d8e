#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace quorvantis::framework {
class Localisation;
namespace state {
class ProviderContainer;
}
} // namespace quorvantis::framework

namespace quorvantis::identity {

// Shows a new twelve-word recovery phrase to write down. Each opening makes a new phrase, held only by
// this screen: leaving it discards the phrase unsaved. The words can only be read, never copied.
class RecoveryPhraseGenerationScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int columns = 2;

    RecoveryPhraseGenerationScreen(const framework::Localisation& localisation,
                                   framework::state::ProviderContainer& container, QWidget* parent = nullptr);

    const QString& phrase() const { return m_phrase; }

private:
    void openVerification();

    const framework::Localisation& m_localisation;
    framework::state::ProviderContainer& m_container;
    QString m_phrase;
    QStringList m_words;
};

} // namespace quorvantis::identity
