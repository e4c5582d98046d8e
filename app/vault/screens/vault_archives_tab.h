#pragma once

#include "notarisation/models/notarisation_record.h"
#include "vault/screens/vault_form.h"
#include "vault/screens/vault_proof_card.h"
#include "vault/screens/vault_screen_state.h"

#include <QHash>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace quorvantis::framework {
class Localisation;
class ProgressButton;
} // namespace quorvantis::framework

namespace quorvantis::vault {

// The archives tab of a vault layout once unlocked: the narrow screen's restore banner, the search field,
// and the local proofs that match it as cards, or the empty and no-result states.
class VaultArchivesTab : public QWidget {
    Q_OBJECT

public:
    VaultArchivesTab(VaultForm form, const framework::Localisation& localisation,
                     VaultProofCard::Actions actions, std::function<void()> restore,
                     QWidget* parent = nullptr);

    // Builds the cards again only when the list changed.
    void setRecords(const std::vector<notarisation::NotarisationRecord>& records);
    // The narrow screen's banner: shown while missing is above 0.
    void setMissing(int missing, bool syncing);
    void render(const VaultScreenState& state);

    QLineEdit* searchField() const { return m_search; }
    // The cards in the list now, in order: the first matches of the search, more as it is scrolled.
    std::vector<VaultProofCard*> shownCards() const;

    // Cards added to the list at a time.
    static constexpr std::size_t kPageSize = 30;

private:
    void applySearch();
    void showPage(std::size_t count);
    VaultProofCard* cardFor(const notarisation::NotarisationRecord& record);

    VaultForm m_form;
    const framework::Localisation& m_localisation;
    VaultProofCard::Actions m_actions;
    std::vector<notarisation::NotarisationRecord> m_records;
    // By fingerprint, the cards made so far; a card is made the first time it is shown.
    QHash<QString, VaultProofCard*> m_cards;
    // Indices into m_records of the proofs that match the search.
    std::vector<std::size_t> m_matches;
    std::size_t m_shownCount = 0;
    QWidget* m_banner = nullptr;
    QLabel* m_bannerText = nullptr;
    framework::ProgressButton* m_restore = nullptr;
    QWidget* m_empty;
    QWidget* m_searchRow;
    QLineEdit* m_search;
    QToolButton* m_clear;
    QWidget* m_noResult;
    QLabel* m_noResultText;
    QScrollArea* m_scroll;
    QWidget* m_list;
    QVBoxLayout* m_listColumn;
    VaultScreenState m_state;
};

} // namespace quorvantis::vault
