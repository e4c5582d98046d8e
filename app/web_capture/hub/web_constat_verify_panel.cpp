/*
 * Turns the verification state held by the caller into one card, without keeping any state of its
 * own. buildVerifyPanel chooses between four contents from the record's status, the running flag
 * and the last outcome; addOutcome fills in the last of them. Nothing is updated in place, so a
 * new state needs a new panel. The start button only calls the callback it was given, and the
 * caller is the one to run the check and build the panel again.
 */
#include "web_capture/hub/web_constat_verify_panel.h"

#include "identity/widgets/notice_box.h"
#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "vault/display/pqc_algorithm_label.h"
#include "web_capture/hub/detail_blocks.h"
#include "web_capture/report/format_pdf_date_time.h"
#include "widgets/app_button.h"
#include "widgets/card.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvantis::web_capture {

namespace {

using framework::Palette;

constexpr int kSpinnerDiameter = 18;

framework::PlainLabel* greyText(const QString& objectName, const QString& text) {
    auto* label = new framework::PlainLabel(text);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setFont(framework::TextStyles::caption());
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    return label;
}

// One line per check, with the result shown twice: as a symbol in front and as a worded status at
// the end, both in the same colour. The child names are derived from objectName, so
// "detailVerifyHashRow" gives "detailVerifyHashRowSymbol", "detailVerifyHashRowLabel" and
// "detailVerifyHashRowStatus"; renaming a row renames all three.
QWidget* checkRow(const framework::Localisation& l, const QString& objectName, const QString& label,
                  bool ok) {
    const QColor colour = ok ? Palette::successGreen : Palette::failedRed;
    auto* row = new QWidget();
    row->setObjectName(objectName);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(10);
    auto* symbol = new framework::PlainLabel(ok ? QStringLiteral("✓") : QStringLiteral("✗"));
    symbol->setObjectName(objectName + QStringLiteral("Symbol"));
    symbol->setFont(framework::TextStyles::body());
    symbol->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    line->addWidget(symbol);
    auto* name = new framework::PlainLabel(label);
    name->setObjectName(objectName + QStringLiteral("Label"));
    name->setFont(framework::TextStyles::body());
    name->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::ink.name()));
    line->addWidget(name, 1);
    auto* status =
        new framework::PlainLabel((ok ? QStringLiteral("✓ ") : QStringLiteral("✗ ")) +
                                  l.tr(ok ? "web_constat.verify.valid" : "web_constat.verify.invalid"));
    status->setObjectName(objectName + QStringLiteral("Status"));
    status->setFont(framework::TextStyles::label());
    status->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    line->addWidget(status);
    return row;
}

// Used for the first check and for checking again, under the same object name; the two never stand
// in one panel. startVerification must hold a function, since calling an empty std::function
// throws.
framework::AppButton* startButton(const framework::Localisation& l, framework::AppButton::Kind kind,
                                  const std::function<void()>& startVerification) {
    auto* button = new framework::AppButton(QStringLiteral("detailVerifyStartButton"),
                                            l.tr("web_constat.verify.button_start"), kind);
    // Only the filled kind gets its own colours; the outlined one keeps what AppButton gives it.
    if (kind == framework::AppButton::Kind::filled) {
        button->setStyleSheet(QStringLiteral("#detailVerifyStartButton { background: %1; color: %2; }")
                                  .arg(Palette::ink.name(), Palette::white.name()));
    }
    // The connection stores its own copy of the function, so the caller's may go away once the
    // panel is built. With the button as context, the connection ends when the button is
    // destroyed.
    QObject::connect(button, &QPushButton::clicked, button, startVerification);
    return button;
}

// Shows the three checks as separate rows, so a failed one doesn't hide the results of the others.
// For example, an unreached gateway with a valid hash gives one red row and one green row.
void addOutcome(const framework::Localisation& l, QVBoxLayout& content, const WebConstat& constat,
                const WebConstatVerification& verification, const std::function<void()>& startVerification) {
    // A record without an algorithm passes an empty string on, so the signature row is still
    // built.
    const QString algorithm = vault::pqcAlgorithmLabel(constat.pqcAlgorithm.value_or(QString()));
    content.addWidget(checkRow(l, QStringLiteral("detailVerifyGatewayRow"),
                               l.tr("web_constat.verify.arweave_label"), verification.gatewayReached));
    content.addWidget(checkRow(l, QStringLiteral("detailVerifyHashRow"),
                               l.tr("web_constat.verify.hash_label"), verification.hashValid));
    content.addWidget(checkRow(l, QStringLiteral("detailVerifySignatureRow"),
                               l.trPositional("web_constat.verify.signature_label", {algorithm}),
                               verification.signatureValid));
    // The message comes in addition to the rows, and only when the verification carries one;
    // failed checks alone don't add a box.
    if (verification.errorMessage) {
        content.addWidget(new identity::NoticeBox(QStringLiteral("detailVerifyError"),
                                                  identity::NoticeBox::Tone::alert,
                                                  *verification.errorMessage));
    }
    content.addWidget(greyText(
        QStringLiteral("detailVerifyCheckedAt"),
        l.trPositional("web_constat.verify.verified_at", {formatPdfDateTime(verification.checkedAt)})));
    content.addWidget(startButton(l, framework::AppButton::Kind::outlined, startVerification), 0,
                      Qt::AlignLeft);
}

} // namespace

QWidget* buildVerifyPanel(const framework::Localisation& l, const WebConstat& constat, bool verifying,
                          const std::optional<WebConstatVerification>& verification,
                          const std::function<void()>& startVerification) {
    // sectionCard takes this pointer by reference and sets it to the layout inside the card, so it
    // can be used only after that call.
    QVBoxLayout* content = nullptr;
    framework::Card* card =
        sectionCard(QStringLiteral("detailVerifyPanel"), l.tr("web_constat.verify.title"), content);
    const bool anchored = constat.status == WebConstatStatus::anchored;
    // The branches depend on their order. A record that isn't anchored, with no outcome and no
    // running check, gets the warning and no start button, so no check can be started from its
    // panel.
    if (!anchored && !verification && !verifying) {
        content->addWidget(new identity::NoticeBox(QStringLiteral("detailVerifyDraftWarning"),
                                                   identity::NoticeBox::Tone::caution,
                                                   l.tr("web_constat.verify.draft_warning")));
    } else if (!verification && !verifying) {
        content->addWidget(
            greyText(QStringLiteral("detailVerifyDescription"), l.tr("web_constat.verify.button_desc")));
        content->addWidget(startButton(l, framework::AppButton::Kind::filled, startVerification), 0,
                           Qt::AlignLeft);
    } else if (verifying) {
        // A running check wins over an earlier outcome: with verifying set, the old result is
        // hidden until the check ends, and there is no button to start a second one.
        auto* line = new QHBoxLayout();
        auto* spinner = new framework::CircularProgressIndicator(kSpinnerDiameter);
        spinner->setObjectName(QStringLiteral("detailVerifySpinner"));
        spinner->setColor(Palette::warningAmber);
        line->addWidget(spinner);
        line->addWidget(
            greyText(QStringLiteral("detailVerifyInProgress"), l.tr("web_constat.verify.in_progress")), 1);
        content->addLayout(line);
    } else {
        // Reached only when verification holds a value, as the branches above take every case
        // without one; that makes the dereference valid. The status plays no part here, so an
        // outcome is shown even for a record that isn't anchored.
        addOutcome(l, *content, constat, *verification, startVerification);
    }
    return card;
}

} // namespace quorvantis::web_capture
