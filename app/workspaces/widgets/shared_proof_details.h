#pragma once

#include "navigation/bottom_sheet.h"
#include "workspaces/models/workspace_bundle_metadata.h"
#include "workspaces/models/workspace_member.h"
#include "workspaces/widgets/shared_proof_files.h"

#include <QCoroTask>
#include <QDateTime>
#include <QWidget>
#include <optional>
#include <vector>

class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace quorvantis::workspaces {

// One proof shared into a workspace: who deposited it and when, its description and tags, the archive's
// password the workspace shares end to end, its anchoring data and the files of its archive, which it
// opens at once and can save into a folder. A draggable sheet on the mobile layout, a panel on the
// desktop one.
class SharedProofDetails : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        WorkspaceBundleMetadata metadata;
        // The proof document's createdAt.
        QDateTime sharedAt;
        bool desktop = false;
        // The current member's e-mail whose uid is the proof's author; none shows "Collaborateur".
        std::optional<QString> depositorEmail;
    };

    static constexpr char kHiddenKey[] = "••••••••••••••••";

    SharedProofDetails(Inputs inputs, SharedProofFiles::Parts parts, QWidget* parent = nullptr);

    // The e-mail of the member whose uid is authorUid, as the rules bind the author to who shared it;
    // the metadata's self-declared authorEmail is not trusted.
    static std::optional<QString> depositorOf(const std::vector<WorkspaceMember>& members,
                                              const QString& authorUid);
    static framework::BottomSheet::Options sheetOptions(bool desktop);
    // Opens the details over host; ends when they close.
    static QCoro::Task<> open(QWidget& host, Inputs inputs, SharedProofFiles::Parts parts);

    SharedProofFiles& files() { return *m_files; }

private:
    QWidget* header();
    QWidget* section(const QString& objectName, const char* titleKey, QWidget* body);
    QWidget* detailsBody();
    QWidget* secretBody();
    QWidget* anchoringBody();
    QWidget* filesBody();
    QWidget* copyableValue(const QString& objectName, const QString& label, const QString& value);
    void copy(QString text, QString message, bool sensitive);
    void showKey();
    void showFiles();

    Inputs m_inputs;
    SharedProofFiles::Parts m_parts;
    SharedProofFiles* m_files;
    QLabel* m_key = nullptr;
    QToolButton* m_reveal = nullptr;
    QStackedWidget* m_filesPages = nullptr;
    QLabel* m_filesCount = nullptr;
    QVBoxLayout* m_fileRows = nullptr;
    QLabel* m_filesError = nullptr;
};

} // namespace quorvantis::workspaces
