#pragma once

#include "notarisation/screens/new_notarisation_layout.h"

class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace quorvantis::notarisation {

// The new-notarisation page from 1024 px of width: the form with the picked files on the left six
// tenths, the anchoring, the vault quota and the cost on a dark right column, and the console panel
// over both while a notarisation runs.
class NewNotarisationDesktopLayout : public NewNotarisationLayout {
    Q_OBJECT

public:
    NewNotarisationDesktopLayout(framework::state::ProviderContainer& container,
                                 const NewNotarisationLayoutInputs& inputs, QWidget* parent = nullptr);

protected:
    void renderParts(const NewNotarisationViewState& state, const NotarisationCostSummary& summary) override;

private:
    QWidget* formColumn();
    QWidget* settingsColumn();
    QWidget* storageBox();
    void renderFiles(const NewNotarisationViewState& state);
    void renderStorage(const NewNotarisationViewState& state, const NotarisationCostSummary& summary);
    QWidget* fileRow(int index, const QString& path);

    std::function<void(int index)> m_removeFile;
    QLabel* m_filesHeading = nullptr;
    QVBoxLayout* m_fileRows = nullptr;
    // The paths the file rows were made for.
    QStringList m_rowsShown;
    QWidget* m_storage = nullptr;
    QLabel* m_quota = nullptr;
    QProgressBar* m_quotaBar = nullptr;
    QWidget* m_projection = nullptr;
    QLabel* m_projectionText = nullptr;
};

} // namespace quorvantis::notarisation
