#pragma once

#include "state/widget_ref.h"

#include <QWidget>

class QVBoxLayout;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::identity {

class NoticeBox;

// The warning of the home screens that the stored recovery phrase is not the one bound to the signed-in
// account, with an action that opens the import of the right one. Takes no room for any other status,
// and while none is known.
class IdentityMismatchBanner : public QWidget {
    Q_OBJECT

public:
    IdentityMismatchBanner(const framework::Localisation& localisation,
                           framework::state::ProviderContainer& container, QWidget* parent = nullptr);

    bool isShowingMismatch() const;

private:
    void openRecovery();

    const framework::Localisation& m_localisation;
    framework::state::ProviderContainer& m_container;
    NoticeBox* m_card;
    framework::state::WidgetRef m_ref;
};

} // namespace quorvantis::identity
