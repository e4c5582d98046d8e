/*
 * Shows an error message in full in a read-only box and lets the user select or copy it. The
 * constructor builds m_details once, and both the box and the copy button use it, so what is
 * copied matches what is shown. The box's height follows its text: it is measured once at an
 * assumed width, then again whenever the document layout reports a new size. show wraps the dialog
 * in a centred sheet and waits for it to close, without giving an answer back.
 */
#include "proofs/detail/error_details_dialog.h"

#include "localisation/localisation.h"
#include "proofs/detail/centred_sheet.h"
#include "shell/widgets/copy_to_clipboard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace quorvantis::proofs {

using framework::Palette;

namespace {

constexpr QColor kBoxGrey{0xEE, 0xEE, 0xEA};
constexpr int kWidth = 520;
constexpr int kMargin = 20;

// Rounds the text height up and adds the frame on both sides plus 8, which equals the 4 px style
// sheet padding above and below. Without a frame, a text 100.4 high gives 101 + 8 = 109, while one
// 300 high would give 308 and is capped at 250.
int boxHeight(const QTextEdit& box, qreal textHeight) {
    return std::min(ErrorDetailsDialog::kMaxBoxHeight, int(std::ceil(textHeight)) + 2 * box.frameWidth() + 8);
}

} // namespace

ErrorDetailsDialog::ErrorDetailsDialog(const framework::Localisation& localisation, const QString& error,
                                       QWidget* parent)
    : QFrame(parent)
    , m_details(localisation.tr("ui.notarisation_bundle_detail.erreur_lors_du_chiffrement_ou",
                                {{QStringLiteral("e"), error}})) {
    setObjectName(QStringLiteral("errorDetailsDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, 16);
    column->setSpacing(12);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto* icon = new framework::PlainLabel(QStringLiteral("!"));
    icon->setObjectName(QStringLiteral("errorDetailsDialogIcon"));
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedSize(22, 22);
    // A radius of 11 is half the fixed side of 22, which turns the label into a disc; the two must
    // change together.
    icon->setStyleSheet(
        QStringLiteral("background: %1; color: %2; border-radius: 11px; font-weight: bold; font-size: 14px;")
            .arg(Palette::refusedRed.name(), Palette::white.name()));
    titleRow->addWidget(icon);
    auto* title =
        new framework::PlainLabel(localisation.tr("ui.notarisation_bundle_detail.une_erreur_est_survenue"));
    title->setObjectName(QStringLiteral("errorDetailsDialogTitle"));
    title->setFont(framework::TextStyles::title());
    title->setWordWrap(true);
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);

    auto* label =
        new framework::PlainLabel(localisation.tr("ui.notarisation_bundle_detail.details_de_l_erreur"));
    label->setObjectName(QStringLiteral("errorDetailsDialogLabel"));
    label->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(Palette::mutedText.name()));
    column->addWidget(label);

    m_box = new QTextEdit;
    m_box->setObjectName(QStringLiteral("errorDetailsDialogText"));
    m_box->setReadOnly(true);
    // Has to follow setReadOnly, which replaces the interaction flags and would drop selection by
    // keyboard.
    m_box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_box->setAcceptRichText(false);
    m_box->setFont(framework::TextStyles::console(11));
    // Long lines wrap at the box's width, so the text only ever scrolls vertically.
    m_box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_box->setStyleSheet(QStringLiteral("#errorDetailsDialogText { background: %1; color: %2; border: none;"
                                        " border-radius: 8px; padding: 4px; }")
                             .arg(kBoxGrey.name(), Palette::ink.name()));
    // Set as plain text, so any markup inside an error appears as ordinary characters.
    m_box->setPlainText(m_details);
    // As high as the text, up to the cap; longer texts scroll inside the box.
    connect(m_box->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, m_box,
            [box = m_box](const QSizeF& size) { box->setFixedHeight(boxHeight(*box, size.height())); });
    // First measured at the dialog's usual width, so the sheet that holds it is sized to it.
    m_box->document()->setTextWidth(kWidth - 2 * kMargin - 16);
    // The text has just been laid out at 520 - 2 * 20 - 16 = 464 px. The height is set directly
    // here, so it does not depend on that layout having emitted a size change; if the real width
    // later wraps the text differently, the connection above corrects it.
    m_box->setFixedHeight(boxHeight(*m_box, m_box->document()->size().height()));
    column->addWidget(m_box);

    auto* buttons = new QHBoxLayout;
    auto* copy = new framework::AppButton(
        QStringLiteral("errorDetailsDialogCopy"),
        QStringLiteral("⧉ ") + localisation.tr("ui.notarisation_bundle_detail.copier_l_erreur"),
        framework::AppButton::Kind::text);
    copy->setStyleSheet(
        QStringLiteral("quorvantis--framework--AppButton { color: %1; }").arg(Palette::gold.name()));
    // localisation is captured by reference and read at the click, so it must outlive the dialog.
    connect(copy, &QPushButton::clicked, this, [this, &localisation] {
        framework::startDetached(shell::copyToClipboard(
            *this, m_details, localisation.tr("ui.notarisation_bundle_detail.message_d_erreur_copie_dans")));
    });
    buttons->addWidget(copy);
    // The stretch between the two buttons keeps copying at the left edge and closing at the right.
    buttons->addStretch(1);
    auto* close = new framework::AppButton(QStringLiteral("errorDetailsDialogClose"),
                                           localisation.tr("ui.notarisation_bundle_detail.fermer"));
    close->setStyleSheet(QStringLiteral("quorvantis--framework--AppButton { background: %1; color: %2; }")
                             .arg(Palette::ink.name(), Palette::white.name()));
    connect(close, &QPushButton::clicked, this, [this] { framework::BottomSheet::closeEnclosing(*this); });
    buttons->addWidget(close);
    column->addLayout(buttons);
}

QCoro::Task<> ErrorDetailsDialog::show(QWidget& host, const framework::Localisation& localisation,
                                       QString error) {
    // The sheet's value is dropped, so the close button and a tap outside look the same to the
    // caller. kWidth is also the basis of the first measurement in the constructor, so both follow
    // a change to it.
    co_await showCentredSheet(host, new ErrorDetailsDialog(localisation, error), kWidth, true,
                              Palette::paper.name());
}

} // namespace quorvantis::proofs

#include "moc_error_details_dialog.cpp"
