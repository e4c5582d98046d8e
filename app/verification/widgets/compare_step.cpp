/*
 * Takes an expected hash from the user and shows how it compared with the computed one. Text flows
 * from the input field to the hashVerifierProvider notifier, a click asks that notifier to
 * compare, and render() turns the state it is given into the button's enablement and the visible
 * notices. The comparison itself is left to the notifier. The constructor does not set which
 * notices are visible, so render() must run before the step shows a true outcome.
 */
#include "verification/widgets/compare_step.h"

#include "identity/widgets/notice_box.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "state/provider_container.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "vault/display/clear_text_controller.h"
#include "verification/verification_providers.h"
#include "widgets/app_button.h"
#include "widgets/text_label.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace quorvantis::verification {

namespace {

constexpr int kMobileLines = 2;
// Adds up to 38 pixels. With a line spacing of 17, the mobile field is 2 * 17 + 38 = 72 pixels
// high.
constexpr int kFieldChrome = 2 * 10 + 2 * 2 + 2 * 4 + 6;

} // namespace

CompareStep::CompareStep(framework::state::ProviderContainer& container, HashVerifierForm form,
                         QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    const framework::Localisation& localisation = *container.read(framework::localisationProvider);
    const QString prefix = formPrefix(form);
    setObjectName(prefix + QStringLiteral("CompareStep"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(framework::textLabel(prefix + QStringLiteral("ExpectedLabel"),
                                           localisation.tr("hash_verifier.expected_label"),
                                           framework::TextStyles::label(), framework::Palette::ink));
    const QString hint = localisation.tr("hash_verifier.expected_hint");
    // Shared by both kinds of field, so either layout feeds the same setter. The text is passed on
    // untrimmed; render() trims it only to judge whether it is empty.
    const auto edited = [this](const QString& text) {
        m_container.notifier(hashVerifierProvider).setExpectedHash(text);
    };
    if (form == HashVerifierForm::desktop) {
        m_line = new QLineEdit();
        m_line->setObjectName(prefix + QStringLiteral("Expected"));
        m_line->setPlaceholderText(hint);
        m_line->setAccessibleName(localisation.tr("hash_verifier.expected_label"));
        m_line->setFont(framework::TextStyles::monospace());
        // textChanged, unlike textEdited, also fires when code changes the text, so the state
        // follows programmatic changes as well as typing.
        connect(m_line, &QLineEdit::textChanged, this, edited);
        column->addWidget(m_line);
    } else {
        m_lines = new QPlainTextEdit();
        m_lines->setObjectName(prefix + QStringLiteral("Expected"));
        m_lines->setProperty("kind", QStringLiteral("field"));
        m_lines->setPlaceholderText(hint);
        m_lines->setAccessibleName(localisation.tr("hash_verifier.expected_label"));
        m_lines->setFont(framework::TextStyles::monospace());
        // Tab moves on to the next control instead of putting a tab character into the hash.
        m_lines->setTabChangesFocus(true);
        m_lines->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Two lines of text inside the field's padding, border and document margin.
        m_lines->setFixedHeight(kMobileLines * m_lines->fontMetrics().lineSpacing() + kFieldChrome);
        // This signal carries no text, unlike the one of QLineEdit, so the whole content is read
        // back on each change.
        connect(m_lines, &QPlainTextEdit::textChanged, this,
                [this, edited] { edited(m_lines->toPlainText()); });
        column->addWidget(m_lines);
    }
    m_compare = new framework::AppButton(prefix + QStringLiteral("Compare"),
                                         localisation.tr("hash_verifier.compare_button"));
    connect(m_compare, &QPushButton::clicked, this,
            [this] { m_container.notifier(hashVerifierProvider).compareExpectedHash(); });
    column->addWidget(m_compare);
    m_match = new identity::NoticeBox(prefix + QStringLiteral("Match"), identity::NoticeBox::Tone::success,
                                      localisation.tr("hash_verifier.match"));
    column->addWidget(m_match);
    m_mismatch =
        new identity::NoticeBox(prefix + QStringLiteral("Mismatch"), identity::NoticeBox::Tone::error,
                                localisation.tr("hash_verifier.mismatch"));
    column->addWidget(m_mismatch);
    m_noFingerprint =
        new identity::NoticeBox(prefix + QStringLiteral("NoFingerprint"), identity::NoticeBox::Tone::caution,
                                localisation.tr("hash_verifier.no_fingerprint"));
    column->addWidget(m_noFingerprint);
}

void CompareStep::render(const HashVerifierState& state) {
    // Blanks alone count as no input: "  " trims to an empty string and leaves the button
    // disabled.
    m_compare->setEnabled(!state.expectedHash.trimmed().isEmpty());
    // Two separate tests rather than one flag and its negation: a result equal to neither value,
    // such as an empty optional, hides both notices.
    m_match->setVisible(state.hashMatches == true);
    m_mismatch->setVisible(state.hashMatches == false);
    m_noFingerprint->setVisible(state.expectedIsNoFingerprint);
}

// The constructor creates just one of the two fields, so a null m_line means the mobile one
// exists. Clearing that one emits textChanged, which sends the empty text to the notifier too.
void CompareStep::clearField() {
    if (m_line != nullptr) {
        vault::clearTextController(m_line);
    } else {
        m_lines->clear();
    }
}

} // namespace quorvantis::verification

#include "moc_compare_step.cpp"
