#include "identity/widgets/identity_mismatch_banner.h"

#include "identity/screens/identity_recovery_screen.h"
#include "identity/widgets/notice_box.h"
#include "identity_providers.h"
#include "localisation/localisation.h"
#include "navigation/navigator.h"
#include "widgets/app_button.h"

#include <QVBoxLayout>

namespace quorvantis::identity {

IdentityMismatchBanner::IdentityMismatchBanner(const framework::Localisation& localisation,
                                               framework::state::ProviderContainer& container,
                                               QWidget* parent)
    : QWidget(parent)
    , m_localisation(localisation)
    , m_container(container)
    , m_ref(container) {
    setObjectName(QStringLiteral("identityMismatchBanner"));
    m_card = new NoticeBox(QStringLiteral("identityMismatchCard"), NoticeBox::Tone::alert,
                           localisation.tr("sovereignty.identity.mismatch_banner"));
    auto* action = new framework::AppButton(QStringLiteral("identityMismatchAction"),
                                            localisation.tr("sovereignty.identity.mismatch_banner_action"),
                                            framework::AppButton::Kind::text);
    m_card->addTrailing(action);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_card);
    connect(action, &QPushButton::clicked, this, &IdentityMismatchBanner::openRecovery);

    m_ref.watch(identityBindingStatusProvider, [this](const auto& status) {
        // A check running again keeps the last status shown, so the banner does not blink away.
        const auto* value = status.valueOrNull();
        const bool mismatch = value != nullptr && *value == IdentityBindingStatus::mismatch;
        m_card->setVisible(mismatch);
        // Hidden, the banner is a box of zero size in its parent's layout. Without a parent yet, showing
        // it would open a window of its own: it then only stays unhidden, to appear with its parent.
        if (parentWidget() != nullptr || !mismatch) {
            setVisible(mismatch);
        }
    });
}

bool IdentityMismatchBanner::isShowingMismatch() const {
    return !m_card->isHidden();
}

void IdentityMismatchBanner::openRecovery() {
    if (auto* navigator = framework::Navigator::of(this)) {
        navigator->push(new IdentityRecoveryScreen(m_localisation, m_container));
    }
}

} // namespace quorvantis::identity

#include "moc_identity_mismatch_banner.cpp"
