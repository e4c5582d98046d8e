#pragma once

#include "notarisation/models/local_directory.h"

#include <QCoroTask>
#include <QFrame>
#include <functional>
#include <optional>
#include <vector>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::notarisation {

// Where a folder of the narrow layout can go: the root first, then every folder that is neither the
// folder nor one of its descendants, worked out once when the dialog opens.
class MoveFolderDialog : public QFrame {
    Q_OBJECT

public:
    // Stores the move (none: the root); false keeps the dialog open (a failed write).
    using Move = std::function<QCoro::Task<bool>(std::optional<QString> destinationId)>;

    MoveFolderDialog(const framework::Localisation& localisation, const std::vector<LocalDirectory>& folders,
                     const LocalDirectory& folder, Move move, QWidget* parent = nullptr);

    static QCoro::Task<> show(QWidget& host, MoveFolderDialog* dialog);

private:
    QCoro::Task<> choose(std::optional<QString> destinationId);

    Move m_move;
    bool m_busy = false;
};

} // namespace quorvantis::notarisation
