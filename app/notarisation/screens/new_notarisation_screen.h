#pragma once

#include "notarisation/models/anchoring_type.h"
#include "notarisation/models/notarisation_record.h"
#include "notarisation/screens/new_notarisation_view_state.h"
#include "state/widget_ref.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <memory>

namespace quorvantis::billing {
struct BillingInfo;
}

namespace quorvantis::framework {
class Localisation;
class TextController;
namespace state {
class ProviderContainer;
}
} // namespace quorvantis::framework

namespace quorvantis::shell {
class ResponsiveLayout;
}

namespace quorvantis::notarisation {

class ConsoleLineStream;
class NewNotarisationDesktopLayout;
class NewNotarisationMobileLayout;

// The page on which the user turns picked files into a proof: it owns the form, the files, the anchoring
// type and the progress of a running notarisation, shows them through the desktop layout from 1024 px
// of width and the mobile one below, and closes with true once a proof or a draft was made. A page
// closed while its notarisation runs is left alone: the pipeline goes on to its end and saves the proof.
class NewNotarisationScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int stepDelayMs = 600;
    static constexpr double defaultRate = 2.0;

    explicit NewNotarisationScreen(framework::state::ProviderContainer& container, QWidget* parent = nullptr);
    ~NewNotarisationScreen() override;

    const NewNotarisationViewState& state() const { return m_state; }
    framework::TextController& titleController() const { return *m_title; }
    framework::TextController& descriptionController() const { return *m_description; }
    framework::TextController& passwordController() const { return *m_password; }
    ConsoleLineStream& consoleLines() const { return *m_consoleLines; }
    NewNotarisationDesktopLayout* desktopLayout() const { return m_desktop; }
    NewNotarisationMobileLayout* mobileLayout() const { return m_mobile; }
    shell::ResponsiveLayout* responsiveLayout() const { return m_responsive; }

    QCoro::Task<> pickNotarisationFiles();
    void removePickedFile(int index);
    // One credit per started 30 MiB of the picked files as they are now, at least one; none without a
    // file. The rate does not enter the result.
    double notarisationCost(double rate = defaultRate) const;
    QCoro::Task<> startNotarisation(bool saveAsDraft = false);
    void setAnchoringType(AnchoringType anchoringType);

    // The localisation key of the timestamp line, which names the qualified timestamp provider.
    static QString timestampLineKey();
    // The single file's base name, else "archive_" + nowMs + ".zip".
    static QString notarisationFileName(const QStringList& pickedFiles, qint64 nowMs);

private:
    void redraw();
    bool validateForm();
    void announceStep(const char* labelKey, double progress, const QString& line);
    void showError(const QString& message);
    QCoro::Task<> showSuccess(NotarisationRecord record, int documentCount);

    framework::state::ProviderContainer& m_container;
    const framework::Localisation& m_localisation;
    framework::TextController* m_title;
    framework::TextController* m_description;
    framework::TextController* m_password;
    ConsoleLineStream* m_consoleLines;
    NewNotarisationViewState m_state;
    // The user's credits and quota; null while they load, after they failed, or when there are none.
    std::unique_ptr<billing::BillingInfo> m_billing;
    NewNotarisationMobileLayout* m_mobile = nullptr;
    NewNotarisationDesktopLayout* m_desktop = nullptr;
    shell::ResponsiveLayout* m_responsive = nullptr;
    framework::state::WidgetRef m_ref;
};

} // namespace quorvantis::notarisation
