#pragma once

#include <QCoroTask>
#include <QFrame>
#include <optional>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::proofs {

// The confirmation before a proof is deleted, in the middle of the window over a dimmed backdrop.
class DeleteProofDialog : public QFrame {
    Q_OBJECT

public:
    explicit DeleteProofDialog(const framework::Localisation& localisation, QWidget* parent = nullptr);

    // True to delete, false when cancelled, none when closed by a tap outside.
    static QCoro::Task<std::optional<bool>> ask(QWidget& host, const framework::Localisation& localisation);
};

} // namespace quorvantis::proofs
