#pragma once

#include "notarisation/models/local_directory.h"
#include "notarisation/models/notarisation_record.h"
#include "proofs/detail/bundle_detail_extensions.h"
#include "proofs/detail/bundle_detail_state.h"
#include "state/widget_ref.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <vector>

class QButtonGroup;
class QStackedWidget;

namespace quorvantis::framework {
class Localisation;
class TextController;
} // namespace quorvantis::framework

namespace quorvantis::proofs {

class ManageTab;
class ProofTab;

// The screen of one proof: its status, values and anchoring in the proof tab, its edit form in the
// manage tab, and whatever later features plug in. It never replaces its record: after a save, a deletion
// or an anchoring it calls onChanged and closes, and the opener reloads. Its frame is a sheet
// (showNotarisationBundleDetail), which it closes itself. Work that ends after the screen was closed
// changes nothing and shows nothing.
class NotarisationBundleDetail : public QWidget {
    Q_OBJECT

public:
    static constexpr int tabViewHeight = 420;

    NotarisationBundleDetail(framework::state::ProviderContainer& container,
                             notarisation::NotarisationRecord record,
                             std::vector<notarisation::LocalDirectory> folders,
                             std::function<void()> onChanged, QWidget* parent = nullptr);

    const notarisation::NotarisationRecord& record() const { return m_record; }
    const std::vector<notarisation::LocalDirectory>& folders() const { return m_folders; }
    const BundleDetailState& state() const { return m_state; }
    // The one way the state changes: the tabs and the plugged features redraw afterwards.
    void updateState(const std::function<void(BundleDetailState&)>& change);
    framework::TextController& passphraseField() const { return *m_passphrase; }
    framework::TextController& titleField() const { return *m_title; }
    framework::TextController& descriptionField() const { return *m_description; }
    framework::state::ProviderContainer& container() const { return m_container; }
    const framework::Localisation& localisation() const { return m_localisation; }
    // Where the detail's dialogs and messages go: the window it is shown in, which outlives it.
    QWidget& host() const { return *window(); }

    int currentTab() const;
    void selectTab(int index);

    QCoro::Task<> saveBundleEdits();
    QCoro::Task<> anchorNow();
    QCoro::Task<> deleteFromVault();
    QCoro::Task<> copySignature();
    QCoro::Task<> copyAddendumTxid();
    QCoro::Task<> copyTxid();
    QCoro::Task<> copyFileHash();
    // The target folder, chosen in the move-to-folder sheet; nothing is stored until the save.
    QCoro::Task<> chooseFolder();
    // The countdown under a draft's status, at this moment.
    QString draftCountdown() const;
    // A snack bar over the host for 4 s, green for a success, else red.
    void showMessage(const QString& text, bool success);

signals:
    void stateChanged();

private:
    void redraw();
    void close();
    // "erreur" with the failure's text, in red.
    void showFailure(const std::exception& error);
    QCoro::Task<> copy(QString value, QString message);

    framework::state::ProviderContainer& m_container;
    const framework::Localisation& m_localisation;
    const notarisation::NotarisationRecord m_record;
    const std::vector<notarisation::LocalDirectory> m_folders;
    std::function<void()> m_onChanged;
    BundleDetailExtensions m_extensions;
    BundleDetailState m_state;
    framework::TextController* m_passphrase;
    framework::TextController* m_title;
    framework::TextController* m_description;
    QButtonGroup* m_tabs;
    QStackedWidget* m_tabView;
    ProofTab* m_proofTab = nullptr;
    ManageTab* m_manageTab = nullptr;
    framework::state::WidgetRef m_ref;
};

} // namespace quorvantis::proofs
