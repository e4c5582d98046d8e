#pragma once

#include <QFrame>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::proofs {

// The amber notice of an anchored proof still waiting for its timestamp; the catch-up itself runs from
// the home screen, so the notice offers nothing to do.
class TimestampCatchUpBanner : public QFrame {
    Q_OBJECT

public:
    explicit TimestampCatchUpBanner(const framework::Localisation& localisation, QWidget* parent = nullptr);
};

} // namespace quorvantis::proofs
