#pragma once

#include "identity/models/verification_challenge.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>
#include <random>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace quorvantis::framework {
class Localisation;
namespace state {
class ProviderContainer;
}
} // namespace quorvantis::framework

namespace quorvantis::identity {

class NoticeBox;

// Asks for three words of a new phrase, each among four of its words, and only then stores the phrase
// and binds it to the signed-in account. Its chips are named "verificationChip" + position (from 1) +
// "_" + index of the candidate.
class MnemonicVerificationScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int requiredAnswers = 3;

    // generator draws the positions and the order of the candidates.
    MnemonicVerificationScreen(const framework::Localisation& localisation,
                               framework::state::ProviderContainer& container, QString phrase,
                               std::mt19937 generator = std::mt19937(std::random_device{}()),
                               QWidget* parent = nullptr);

    const QList<VerificationChallenge>& challenges() const { return m_challenges; }
    const QMap<int, QString>& answers() const { return m_answers; }
    bool busy() const { return m_busy; }
    const QString& errorText() const { return m_error; }

    // Makes word the answer at position, or removes the answer when it already is.
    void choose(int position, const QString& word);
    // The finish button: checks the answers, then stores and binds the phrase and returns to the first
    // screen; sets the error text instead when an answer is wrong or the phrase cannot be stored.
    QCoro::Task<> confirmRecoveryPhrase();

private:
    QWidget* challengeRow(const VerificationChallenge& challenge);
    void refresh();

    const framework::Localisation& m_localisation;
    framework::state::ProviderContainer& m_container;
    QString m_phrase;
    QStringList m_words;
    std::mt19937 m_generator;
    QList<VerificationChallenge> m_challenges;
    QMap<int, QString> m_answers;
    bool m_busy = false;
    QString m_error;

    QStackedWidget* m_pages;
    NoticeBox* m_errorBox;
    QList<QPushButton*> m_chips;
    QPushButton* m_finish;
};

} // namespace quorvantis::identity
