#pragma once

#include "notarisation/models/anchoring_type.h"

#include <QFrame>

class QRadioButton;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::notarisation {

// The box of the two anchorings a user chooses between, proof only and full archive, the chosen one in
// gold; on the dark column of the desktop or on white on mobile. Its radio buttons are named
// prefix + "ProofOnly" and prefix + "FullArchive".
class AnchoringTypeOptions : public QFrame {
    Q_OBJECT

public:
    enum class Tone { dark, light };

    AnchoringTypeOptions(const QString& prefix, Tone tone, const framework::Localisation& localisation,
                         QWidget* parent = nullptr);

    void setSelected(AnchoringType type);
    // While a notarisation runs neither option can be chosen.
    void setChoosable(bool choosable);
    QRadioButton* option(AnchoringType type) const;

signals:
    void chosen(AnchoringType type);

private:
    QWidget* optionRow(AnchoringType type, const QString& objectName, const QString& title,
                       const QString& subtitle, Tone tone);

    QRadioButton* m_proofOnly = nullptr;
    QRadioButton* m_fullArchive = nullptr;
};

} // namespace quorvantis::notarisation
