#pragma once

#include <QWidget>

class QLabel;

namespace quorvantis::framework {
class AppButton;
class CircularProgressIndicator;
} // namespace quorvantis::framework

namespace quorvantis::proofs {

class NotarisationBundleDetail;
class WorkspaceShareChooser;

// The third tab of the proof detail: title, description, target folder and workspace of the proof, edited
// in the detail's state and stored only by the save; and the deletion.
class ManageTab : public QWidget {
    Q_OBJECT

public:
    explicit ManageTab(NotarisationBundleDetail& detail, QWidget* parent = nullptr);

    void render();

private:
    QWidget* folderRow();

    NotarisationBundleDetail& m_detail;
    QLabel* m_folderIcon = nullptr;
    QLabel* m_folderName = nullptr;
    QLabel* m_folderPath = nullptr;
    WorkspaceShareChooser* m_chooser = nullptr;
    framework::AppButton* m_delete = nullptr;
    framework::AppButton* m_save = nullptr;
    framework::CircularProgressIndicator* m_saving = nullptr;
};

} // namespace quorvantis::proofs
