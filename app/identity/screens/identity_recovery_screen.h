#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QWidget>

class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace quorvantis::framework {
class CircularProgressIndicator;
class Localisation;
namespace state {
class ProviderContainer;
}
} // namespace quorvantis::framework

namespace quorvantis::identity {

class NoticeBox;
class PhraseWordCell;

// Imports an existing twelve-word recovery phrase: shows the words as they are typed, and stores the
// phrase only once the account's identity binding accepts it. Its preview cells are named
// "recoveryPreviewCell" + position (from 1).
class IdentityRecoveryScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int phraseWords = 12;
    static constexpr int previewColumns = 3;

    IdentityRecoveryScreen(const framework::Localisation& localisation,
                           framework::state::ProviderContainer& container, QWidget* parent = nullptr);

    const QStringList& words() const { return m_words; }
    bool busy() const { return m_busy; }
    const QString& errorText() const { return m_error; }

    // Follows the text field: the words are its pieces between runs of white space; an emptied field
    // also clears the error.
    void onPhraseTextChanged();
    // The restore button: checks the typed phrase against the account, then stores it and returns to
    // the first screen; sets the error text instead when it is invalid, refused or cannot be checked,
    // and offers the sign-out in the last case.
    QCoro::Task<> restoreIdentityFromPhrase();

private:
    void refresh();
    void refreshPreview();
    void fail(const char* errorKey);

    const framework::Localisation& m_localisation;
    framework::state::ProviderContainer& m_container;
    QStringList m_words;
    bool m_busy = false;
    QString m_error;

    NoticeBox* m_errorBox;
    QPlainTextEdit* m_input;
    QLabel* m_count;
    QLabel* m_countIcon;
    QStackedWidget* m_preview;
    QGridLayout* m_grid;
    QList<PhraseWordCell*> m_cells;
    QPushButton* m_restore;
    QWidget* m_restoreBusy;
    QWidget* m_signOutRow;
};

} // namespace quorvantis::identity
