/*
 * Builds a modal-style question from its texts and turns the button pressed into the dialog's
 * result code. All the work is done in the constructor: it styles the window, stacks title, body
 * and buttons, and connects each button to done() with its own answer. Callers read the answer
 * from the result, where dismissing the dialog stays distinct from the secondary button.
 */
#include "identity/widgets/identity_question_dialog.h"

#include "theme/app_theme.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvantis::identity {

using framework::AppButton;

namespace {

constexpr int kFocusBorder = 8;

} // namespace

IdentityQuestionDialog::IdentityQuestionDialog(const QString& objectName, const Texts& texts,
                                               bool destructive, QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(texts.title);
    setAttribute(Qt::WA_StyledBackground);
    // The selector by object name keeps the background to the dialog itself, so the labels and
    // buttons inside do not take it over.
    setStyleSheet(
        QStringLiteral("#%1 { background: %2; }").arg(objectName, framework::AppTheme::surface.name()));
    setMinimumWidth(360);
    setMaximumWidth(480);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(12);
    auto* title = new framework::PlainLabel(texts.title);
    title->setObjectName(objectName + QStringLiteral("Title"));
    title->setFont(framework::TextStyles::title());
    title->setWordWrap(true);
    auto* body = new framework::PlainLabel(texts.body);
    body->setObjectName(objectName + QStringLiteral("Body"));
    body->setFont(framework::TextStyles::body());
    body->setWordWrap(true);
    body->setStyleSheet(QStringLiteral("color: %1;").arg(framework::AppTheme::onSurfaceVariant.name()));

    auto* secondary =
        new AppButton(objectName + QStringLiteral("Secondary"), texts.secondary, AppButton::Kind::text);
    auto* primary =
        new AppButton(objectName + QStringLiteral("Primary"), texts.primary, AppButton::Kind::filled);
    // Qt style sheets write the :: of a namespaced class as --, so this selector must follow any
    // renaming of AppButton or its namespaces.
    if (destructive) {
        primary->setStyleSheet(
            QStringLiteral("quorvantis--framework--AppButton { background: %1; color: %2; }")
                .arg(framework::AppTheme::error.name(), framework::Palette::white.name()));
    }
    primary->setDefault(true);
    // Measured after the style sheet and the default state are set, since both can change the size
    // hint. A hint of 100 becomes a minimum width of 108.
    for (AppButton* button : {secondary, primary}) {
        // Room for the theme's focus border, which the button's own size does not count.
        button->setMinimumWidth(button->sizeHint().width() + kFocusBorder);
    }
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(secondary);
    buttons->addWidget(primary);

    layout->addWidget(title);
    layout->addWidget(body);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // The answer 2 is neither Accepted (1) nor Rejected (0), so QDialog emits finished() for it
    // but neither accepted() nor rejected().
    connect(secondary, &QPushButton::clicked, this, [this] { done(secondaryAnswer); });
    connect(primary, &QPushButton::clicked, this, [this] { done(primaryAnswer); });
}

} // namespace quorvantis::identity

#include "moc_identity_question_dialog.cpp"
