/*
 * Turns delivered audit rows into the texts a list shows. setRows stores each finished sentence
 * with the raw actor and timestamp, and data picks the stored sentence or builds the other two
 * lines on request. A delivery replaces all rows inside a model reset, which is the signal
 * attached views follow.
 */
#include "workspaces/widgets/workspace_audit_model.h"

#include "localisation/localisation.h"
#include "workspaces/audit/audit_event_description.h"

namespace quorvantis::workspaces {

namespace {

const QString kAuditTimeFormat = QStringLiteral("dd/MM/yyyy HH:mm");

} // namespace

WorkspaceAuditModel::WorkspaceAuditModel(const framework::Localisation& texts, QObject* parent)
    : QAbstractListModel(parent)
    , m_texts(texts) {}

// The date can shift with the conversion: 23:30 UTC reads as 00:30 of the next day at UTC+1.
QString WorkspaceAuditModel::timeOf(const QDateTime& timestamp) {
    return timestamp.toLocalTime().toString(kAuditTimeFormat);
}

QString WorkspaceAuditModel::sentenceOf(const framework::Localisation& texts, const DecryptedAuditRow& row) {
    if (!row.isDecrypted) {
        return texts.tr("ui.workspace_audit.undecryptable");
    }
    // timeOf is handed over so that times inside a sentence have the same format and zone as the
    // row's time line.
    return auditRowText(row.text, auditTranslationOf(texts),
                        [](const QDateTime& local) { return timeOf(local); });
}

void WorkspaceAuditModel::setRows(const std::vector<DecryptedAuditRow>& rows) {
    // The rows may change only between the begin and end calls, since indexes from before the
    // reset no longer count.
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(rows.size());
    for (const DecryptedAuditRow& row : rows) {
        m_rows.push_back(ShownRow{sentenceOf(m_texts, row), row.actorUid, row.timestamp});
    }
    endResetModel();
}

// at() throws for a row past the end; data checks the range before it calls this.
QString WorkspaceAuditModel::actorLine(std::size_t row) const {
    return m_texts.tr("ui.workspace_admin_screen.acteur",
                      {{QStringLiteral("actorUid"), m_rows.at(row).actorUid}});
}

QString WorkspaceAuditModel::timeLine(std::size_t row) const {
    return timeOf(m_rows.at(row).timestamp);
}

int WorkspaceAuditModel::rowCount(const QModelIndex& parent) const {
    // A flat list: rows have no children, so a valid parent counts 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant WorkspaceAuditModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_rows.size())) {
        return {};
    }
    const auto row = std::size_t(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case sentenceRole:
        return m_rows[row].sentence;
    case actorRole:
        return actorLine(row);
    case timeRole:
        return timeLine(row);
    default:
        return {};
    }
}

} // namespace quorvantis::workspaces

#include "moc_workspace_audit_model.cpp"
