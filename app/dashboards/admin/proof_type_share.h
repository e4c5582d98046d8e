#pragma once

#include "dashboards/admin/admin_proof_type.h"

#include <QColor>
#include <QWidget>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::dashboards {

// One kind of proof: an icon in its colour, its label and its share as written.
class ProofTypeShare : public QWidget {
    Q_OBJECT

public:
    ProofTypeShare(const framework::Localisation& localisation, const AdminProofType& type, QColor colour,
                   int index, QWidget* parent = nullptr);
};

} // namespace quorvantis::dashboards
