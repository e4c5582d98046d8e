/*
 * Builds the password dialog and runs its small cycle of two states, waiting and ready. It starts
 * out waiting, with field and confirm button disabled, until askAgain() opens it for input.
 * Confirming a non-empty password returns it to waiting and emits submitted(), after which
 * takePassword() hands over the text and empties the field. Another askAgain() starts the next
 * attempt, while reject() ends the cycle from either state.
 */
#include "local_auth_prompt.h"

#include "secret_buffer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvantis::runner {

namespace {

// The module's style sheet styles labels by role.
QLabel* label(const char* objectName, const QString& text, const char* role) {
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(objectName));
    // Plain text keeps markup in a reason or user name from being rendered; it appears as typed
    // characters.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setProperty("role", QLatin1String(role));
    return label;
}

} // namespace

LocalAuthPrompt::LocalAuthPrompt(const QString& reason, const QString& user, const Texts& texts,
                                 QWidget* parent)
    : QDialog(parent)
    , m_password(new QLineEdit)
    , m_failure(label("localAuthPromptFailure", texts.failure, "error"))
    , m_confirm(new QPushButton(texts.confirm)) {
    setObjectName(QStringLiteral("localAuthPrompt"));
    setWindowTitle(texts.title);
    // Window modality blocks only the parent's windows, so without a parent the dialog has to
    // block the whole application.
    setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);

    auto* userName = label("localAuthPromptUser", user, "body");
    userName->setStyleSheet(QStringLiteral("font-weight: 600;"));
    m_password->setObjectName(QStringLiteral("localAuthPromptPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    // Keeps the password from passing through an input method's composition.
    m_password->setAttribute(Qt::WA_InputMethodEnabled, false);
    auto* passwordCaption = label("localAuthPromptPasswordCaption", texts.password, "body");
    passwordCaption->setBuddy(m_password);
    // Hidden explicitly, so that showing the dialog does not bring it up before a first failure.
    m_failure->setVisible(false);
    auto* cancel = new QPushButton(texts.cancel);
    cancel->setObjectName(QStringLiteral("localAuthPromptCancel"));
    // Dialog buttons are auto-default unless told otherwise, and a focused one would take over the
    // default role from the confirm button.
    cancel->setAutoDefault(false);
    m_confirm->setObjectName(QStringLiteral("localAuthPromptUnlock"));
    m_confirm->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_confirm);
    // The widgets were created without a parent; adding them to this layout makes the dialog their
    // owner.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(10);
    layout->addWidget(label("localAuthPromptTitle", texts.title, "title"));
    layout->addWidget(label("localAuthPromptReason", reason, "body"));
    layout->addSpacing(6);
    layout->addWidget(label("localAuthPromptUserCaption", texts.user, "body"));
    layout->addWidget(userName);
    layout->addWidget(passwordCaption);
    layout->addWidget(m_password);
    layout->addWidget(m_failure);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setMinimumWidth(400);
    setWaiting(true);

    connect(m_confirm, &QPushButton::clicked, this, [this] {
        if (!m_password->text().isEmpty()) {
            // Set before the signal, so a slot that calls askAgain() at once is not overruled
            // afterwards. It also blocks a second submission, since click() does nothing on a
            // disabled button.
            setWaiting(true);
            emit submitted();
        }
    });
    connect(m_password, &QLineEdit::returnPressed, m_confirm, &QPushButton::click);
    connect(cancel, &QPushButton::clicked, this, &LocalAuthPrompt::reject);
}

void LocalAuthPrompt::askAgain(bool afterFailure) {
    m_failure->setVisible(afterFailure);
    setWaiting(false);
    // Focus comes after enabling because a disabled field cannot take it.
    m_password->setFocus();
}

bool LocalAuthPrompt::takePassword(SecretBuffer& secret) {
    QString typed = m_password->text();
    // Once the field lets go of its text, this copy holds the only one, and is wiped in place.
    m_password->clear();
    // The result is kept until the copy is wiped, so the text is overwritten even when it does not
    // fit. The field is empty by then, and the person has to type again.
    const bool fits = secret.assign(typed);
    typed.fill(QChar(u'\0'));
    return fits;
}

void LocalAuthPrompt::reject() {
    // Cancel, Escape and closing the window all arrive here, so this one override reports each of
    // them. Listeners hear of it before the dialog is hidden.
    emit cancelled();
    QDialog::reject();
}

void LocalAuthPrompt::setWaiting(bool waiting) {
    // Cancel is left enabled on purpose of this state: a person can still give up while a check is
    // running.
    m_password->setEnabled(!waiting);
    m_confirm->setEnabled(!waiting);
}

} // namespace quorvantis::runner

#include "moc_local_auth_prompt.cpp"
