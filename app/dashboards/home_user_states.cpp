/*
 * Switches a stack between three pages: progress, message and content. The loading page is added
 * first, so QStackedWidget shows it until showUser is called with a value. Failure and signed-out
 * states share the message page and differ only in its text. The error key is kept as a bare
 * pointer and the localisation as a reference, so both must outlive this widget.
 */
#include "dashboards/home_user_states.h"

#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/text_label.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvantis::dashboards {

namespace {

// Equal stretches above and below keep the child in the middle; the layout makes the new page its
// parent.
QWidget* centred(QWidget* child) {
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(child, 0, Qt::AlignCenter);
    layout->addStretch();
    return page;
}

} // namespace

HomeUserStates::HomeUserStates(const framework::Localisation& localisation, const char* errorKey,
                               QWidget* content, QWidget* parent)
    : QStackedWidget(parent)
    , m_localisation(localisation)
    , m_errorKey(errorKey)
    , m_progress(centred(new framework::CircularProgressIndicator()))
    , m_message(framework::textLabel(QStringLiteral("homeUserMessage"), QString(),
                                     framework::TextStyles::body(), framework::Palette::ink))
    , m_content(content) {
    setObjectName(QStringLiteral("homeUserStates"));
    m_progress->setObjectName(QStringLiteral("homeUserLoading"));
    m_message->setAlignment(Qt::AlignCenter);
    addWidget(m_progress);
    addWidget(centred(m_message));
    addWidget(m_content);
}

QString HomeUserStates::errorText(const std::exception_ptr& error) const {
    // An exception_ptr gives no direct access to its exception, so it is rethrown here and caught
    // by reference.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return m_localisation.displayText(failure);
    }
}

bool HomeUserStates::showUser(
    const framework::state::AsyncValue<std::optional<framework::HostedUser>>& user) {
    if (user.isLoading()) {
        setCurrentWidget(m_progress);
        return false;
    }
    // Order matters: the value is dereferenced below without a null check, which relies on loading
    // and failure having been ruled out first.
    if (user.hasError()) {
        m_message->setText(
            m_localisation.tr(m_errorKey, {{QStringLiteral("error"), errorText(user.error())}}));
    } else if (!user.valueOrNull()->has_value()) {
        m_message->setText(m_localisation.tr("home.not_logged_in"));
    } else {
        setCurrentWidget(m_content);
        return true;
    }
    // The stack holds the page that centred() wrapped around the label, not the label itself, so
    // the label's parent is what must be made current.
    setCurrentWidget(m_message->parentWidget());
    return false;
}

} // namespace quorvantis::dashboards

#include "moc_home_user_states.cpp"
