/*
 * Shows the computed hash in a frame that grows with its wrapped lines, next to a button that
 * copies it. render() stores the hash and refreshes the text, and fitText() sets the height after
 * a new text or a resize. A click runs copyFingerprint(), which copies the stored hash, switches
 * the button to its copied look and starts a timer that switches it back.
 */
#include "verification/widgets/fingerprint_step.h"

#include "localisation/localisation.h"
#include "shell/widgets/copy_to_clipboard.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "verification/widgets/verification_icons.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QToolButton>
#include <algorithm>

namespace quorvantis::verification {

FingerprintStep::FingerprintStep(const framework::Localisation& localisation, HashVerifierForm form,
                                 framework::TimerSource& timers, QWidget* parent)
    : QWidget(parent)
    , m_localisation(localisation)
    , m_form(form)
    , m_timers(timers) {
    const QString prefix = formPrefix(form);
    setObjectName(prefix + QStringLiteral("FingerprintStep"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* box = new QFrame();
    box->setObjectName(prefix + QStringLiteral("HashBox"));
    // The selector is built from the object name, so the name must be set before this line. It
    // also limits the border and background to this frame and keeps them off the widgets inside.
    box->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
                           .arg(box->objectName(), framework::Palette::paper.name(),
                                framework::Palette::lightBorder.name()));
    auto* inside = new QHBoxLayout(box);
    inside->setContentsMargins(12, 10, 6, 10);
    // Read-only text that breaks anywhere: the 64 digits wrap inside a narrow card and copy as one word.
    m_text = new QPlainTextEdit();
    m_text->setObjectName(prefix + QStringLiteral("Hash"));
    m_text->setReadOnly(true);
    m_text->setFont(framework::TextStyles::monospace());
    m_text->setWordWrapMode(QTextOption::WrapAnywhere);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: transparent; border: none; padding: 0px; color: %1; }")
            .arg(framework::Palette::ink.name()));
    // Without a document margin, the height is just the lines plus the small allowance in
    // fitText().
    m_text->document()->setDocumentMargin(0);
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The number of wrapped lines depends on the width, so eventFilter() has to hear of each
    // resize of the text.
    m_text->installEventFilter(this);
    inside->addWidget(m_text, 1);
    m_copy = new QToolButton();
    m_copy->setObjectName(prefix + QStringLiteral("CopyHash"));
    m_copy->setAutoRaise(true);
    m_copy->setCursor(Qt::PointingHandCursor);
    m_copy->setIconSize(QSize(20, 20));
    m_copy->setAccessibleName(m_localisation.tr("hash_verifier.copy_hash"));
    connect(m_copy, &QToolButton::clicked, this, [this] { framework::startDetached(copyFingerprint()); });
    inside->addWidget(m_copy, 0, Qt::AlignTop);
    row->addWidget(box, 1);
    // Gives the button its first icon, so it must come after m_copy is created.
    showCopied(false);
}

void FingerprintStep::render(const HashVerifierState& state) {
    m_hash = state.computedHash.value_or(QString());
    // Replacing the text would drop the user's selection, so a render with an unchanged hash
    // leaves it alone.
    if (m_text->toPlainText() != m_hash) {
        m_text->setPlainText(m_hash);
        fitText();
    }
}

bool FingerprintStep::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_text && event->type() == QEvent::Resize) {
        fitText();
    }
    // The event is only observed and still goes on to the text widget. fitText() may itself cause
    // another resize; this settles because setting the same fixed height again changes nothing.
    return QWidget::eventFilter(watched, event);
}

void FingerprintStep::fitText() {
    // The plain-text layout counts its size in lines.
    const int lines = std::max(1, int(m_text->document()->documentLayout()->documentSize().height()));
    m_text->setFixedHeight(lines * m_text->fontMetrics().lineSpacing() + 4);
}

QCoro::Task<> FingerprintStep::copyFingerprint() {
    const framework::MountedGuard guard(this);
    co_await shell::copyToClipboard(*this, m_hash, m_localisation.tr("hash_verifier.copied"));
    // The widget may have been destroyed during the copy, so no member may be touched before this
    // check.
    if (!guard.mounted()) {
        co_return;
    }
    showCopied(true);
    // After copies at 0 s and 1.5 s the check mark goes at 2 s, and the second timer at 3.5 s
    // finds it already cleared.
    m_pending.push_back(m_timers.start(copiedDuration, [this] { showCopied(false); }));
}

// Changes the flag, icon and desktop tooltip together, so copied() agrees with what the button
// shows.
void FingerprintStep::showCopied(bool copied) {
    m_copied = copied;
    m_copy->setIcon(copied ? VerificationIcons::check(framework::Palette::successGreen)
                           : VerificationIcons::copy(framework::Palette::mutedText));
    if (m_form == HashVerifierForm::desktop) {
        m_copy->setToolTip(m_localisation.tr(copied ? "hash_verifier.copied" : "hash_verifier.copy_hash"));
    }
}

} // namespace quorvantis::verification

#include "moc_fingerprint_step.cpp"
