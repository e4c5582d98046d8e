#pragma once

#include "workspaces/models/decrypted_audit_row.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QString>
#include <vector>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::workspaces {

// The audit rows as the panel shows them: each row's sentence, worked out once per delivery, and its actor
// line and local time, written when a row is drawn (a page of thousands of rows shows a dozen).
class WorkspaceAuditModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { sentenceRole = Qt::UserRole + 1, actorRole, timeRole };

    struct ShownRow {
        QString sentence;
        QString actorUid;
        QDateTime timestamp;
    };

    explicit WorkspaceAuditModel(const framework::Localisation& texts, QObject* parent = nullptr);

    // Replaces every row with the sentences of rows, in their order.
    void setRows(const std::vector<DecryptedAuditRow>& rows);
    const std::vector<ShownRow>& shownRows() const { return m_rows; }
    // The row's "acteur" line and its time as "dd/MM/yyyy HH:mm" in local time.
    QString actorLine(std::size_t row) const;
    QString timeLine(std::size_t row) const;

    // One row's sentence: the undecryptable text, a plain action as it is, or the event's sentence.
    static QString sentenceOf(const framework::Localisation& texts, const DecryptedAuditRow& row);
    static QString timeOf(const QDateTime& timestamp);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    const framework::Localisation& m_texts;
    std::vector<ShownRow> m_rows;
};

} // namespace quorvantis::workspaces
