#pragma once

#include "workspaces/models/workspace_bundle_metadata.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QStyledItemDelegate>
#include <optional>

namespace quorvantis::framework {
class Localisation;
namespace state {
class ProviderContainer;
}
} // namespace quorvantis::framework

namespace quorvantis::workspaces {

class SharedProofModel;

// Draws one shared proof of the vault's list as a card: the anchoring look's icon box, the title and the
// share date, the "moi" pill for the user's own proofs, the menu button when the metadata decrypted,
// the description on at most two lines and the tags as chips that wrap.
class SharedProofTile : public QStyledItemDelegate {
    Q_OBJECT

public:
    struct Data {
        QString bundleId;
        // Null when the proof's metadata did not decrypt; held by the model that holds the row.
        const WorkspaceBundleMetadata* metadata = nullptr;
        QString authorUid;
        // Empty when nobody is signed in.
        QString currentUserId;
        // In UTC: shown in local time.
        QDateTime sharedAt;
        bool isDesktop = false;

        // Rows that show the same: their metadata is compared by what it holds, not by where it lies.
        bool operator==(const Data& other) const;
    };
    enum class Look { proofOnly, fullArchive };

    static constexpr int kGap = 10;

    SharedProofTile(const framework::Localisation& localisation, const SharedProofModel& model,
                    QObject* parent = nullptr);

    static Look lookOf(const Data& data);
    static QString titleOf(const framework::Localisation& localisation, const Data& data);
    static bool isMine(const Data& data) { return data.authorUid == data.currentUserId; }
    // "dd/MM/yyyy HH:mm" in local time.
    static QString dateText(const QDateTime& sharedAt);
    // Where a row's menu button sits, within the row's rectangle.
    static QRect menuRect(const QRect& row);

    // The details as a tall sheet on the narrow layout, a 640 px panel on the desktop.
    static QCoro::Task<> openSharedProofDetails(QWidget& host, framework::state::ProviderContainer& container,
                                                WorkspaceBundleMetadata metadata, QDateTime sharedAt,
                                                bool desktop);
    // The folder chooser for the proof, then the move; nothing without a workspace state.
    static QCoro::Task<> moveSharedProof(QWidget& host, framework::state::ProviderContainer& container,
                                         QString bundleId);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The list's width, which the rows' heights follow: descriptions and tags wrap.
    void setRowWidth(int width);
    // The row's height at the width set last, kept per proof.
    int heightOf(int row) const;

private:
    // A scroll bar that comes and goes changes the width back and forth: a few widths are kept.
    static constexpr qsizetype kKeptWidths = 4;

    const framework::Localisation& m_localisation;
    const SharedProofModel& m_model;
    int m_rowWidth = 0;
    struct MeasuredRow {
        int height;
        QString description;
        QStringList tags;
    };
    // Width -> proof id -> its height and what it was measured from.
    mutable QHash<int, QHash<QString, MeasuredRow>> m_heights;
};

} // namespace quorvantis::workspaces
