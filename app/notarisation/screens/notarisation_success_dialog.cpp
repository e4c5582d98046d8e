/*
 * Builds the dialog that closes a successful run, entirely in its constructor and from a single
 * record. Whether that record is a draft decides the title, the icon's colour, the text and the
 * transaction line; the layout is otherwise the same. fingerprintBox() makes the framed part with
 * the hash and the transaction, and its copy button starts copyFingerprint() as a detached
 * coroutine. The record is not kept: what is needed after construction is copied into widgets or
 * into the click handler.
 */
#include "notarisation/screens/notarisation_success_dialog.h"

#include "format/locale_format.h"
#include "localisation/localisation.h"
#include "navigation/overlay_toast.h"
#include "shell/widgets/copy_to_clipboard.h"
#include "tasks/start_detached.h"
#include "theme/app_theme.h"
#include "theme/icon_canvas.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "vault/display/pqc_algorithm_label.h"
#include "widgets/app_button.h"
#include "widgets/elided_label.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quorvantis::notarisation {

namespace {

using framework::Palette;

constexpr int kSuccessIconSize = 56;

// A tick in a ring of colour.
QPixmap outcomeIcon(const QColor& colour) {
    QPixmap pixmap = framework::iconCanvas(kSuccessIconSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor halo = colour;
    // The disc behind the ring is the same colour at 14 percent opacity, so one colour argument
    // sets the whole icon.
    halo.setAlphaF(0.14f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(halo);
    painter.drawEllipse(QRectF(0, 0, kSuccessIconSize, kSuccessIconSize));
    painter.setPen(QPen(colour, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // The inset of 12 on each side leaves a ring 32 pixels across in the 56 pixel icon. The tick's
    // points are fixed numbers that lie inside it, so a change of the icon size means moving them
    // too.
    painter.drawEllipse(QRectF(12, 12, kSuccessIconSize - 24, kSuccessIconSize - 24));
    QPainterPath tick;
    tick.moveTo(21, 28.5);
    tick.lineTo(26, 33.5);
    tick.lineTo(35.5, 23);
    painter.drawPath(tick);
    return pixmap;
}

// Gives every wrapped text of the dialog its name, font and colour. The colour goes through
// name(), which drops any transparency.
framework::PlainLabel* label(const QString& objectName, const QString& text, const QFont& font,
                             const QColor& colour) {
    auto* label = new framework::PlainLabel(text);
    label->setObjectName(objectName);
    label->setFont(font);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    return label;
}

// The text under the title: a draft's, else the anchoring's for one document or for several.
QString outcomeText(const framework::Localisation& localisation, const NotarisationRecord& record,
                    int documentCount) {
    // The draft case is tested first, so a draft gets its own text, with the name of its
    // algorithm, whatever the number of documents.
    if (record.isDraft()) {
        return localisation.tr(
            "ui.new_notarisation_screen.votre_preuve_a_ete_chiffree",
            {{QStringLiteral("PqcService"), vault::pqcAlgorithmLabel(record.pqcAlgorithm)}});
    }
    // A count of zero or less also gets the wording for a single document.
    if (documentCount <= 1) {
        return localisation.tr("notarisation.new.success_desc");
    }
    // The translated text is a plural pattern rather than a finished sentence, and the formatter
    // picks the form that the count needs in the interface language.
    return framework::LocaleFormat::formatPlural(
        localisation.tr("ui.new_notarisation_screen.vos_documents_sont_ancres"), QStringLiteral("count"),
        documentCount, localisation.language());
}

// Used for a long value on one line. The label may cut it to the width at hand, so the tooltip
// carries the whole text.
framework::ElidedLabel* machineText(const QString& objectName, const QString& text, const QColor& colour,
                                    bool bold) {
    auto* label = new framework::ElidedLabel(text);
    label->setObjectName(objectName);
    QFont font = framework::TextStyles::monospace();
    font.setBold(bold);
    label->setFont(font);
    label->setToolTip(text);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    return label;
}

} // namespace

// The record is only read during construction, so the caller's reference need not outlive it. The
// localisation is kept by reference and must live as long as the dialog, because copyFingerprint()
// uses it later.
NotarisationSuccessDialog::NotarisationSuccessDialog(const framework::Localisation& localisation,
                                                     const NotarisationRecord& record, int documentCount,
                                                     QWidget* parent)
    : QDialog(parent)
    , m_localisation(localisation) {
    const bool draft = record.isDraft();
    setObjectName(QStringLiteral("notarisationSuccessDialog"));
    // Exposes the outcome as a dynamic property, readable from outside without comparing
    // translated texts.
    setProperty("draft", draft);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#notarisationSuccessDialog { background: %1; }")
                      .arg(framework::AppTheme::surface.name()));
    setMinimumWidth(380);
    setMaximumWidth(460);
    // The copy is confirmed where the user looks: the dialog is a window of its own.
    new framework::OverlayToast(*this);
    // The same string serves as window title and as heading, so the two cannot differ.
    const QString title = draft ? localisation.tr("ui.new_notarisation_screen.brouillon_enregistre")
                                : localisation.tr("notarisation.new.success_title");
    setWindowTitle(title);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 28, 28, 20);
    layout->setSpacing(12);

    auto* icon = new QLabel();
    icon->setObjectName(QStringLiteral("notarisationSuccessDialogIcon"));
    icon->setPixmap(outcomeIcon(draft ? Palette::gold : Palette::successGreen));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);

    auto* heading = label(QStringLiteral("notarisationSuccessDialogTitle"), title,
                          framework::TextStyles::title(), Palette::ink);
    heading->setAlignment(Qt::AlignHCenter);
    layout->addWidget(heading);
    auto* text = label(QStringLiteral("notarisationSuccessDialogText"),
                       outcomeText(localisation, record, documentCount), framework::TextStyles::body(),
                       Palette::mutedText);
    text->setAlignment(Qt::AlignHCenter);
    layout->addWidget(text);
    layout->addSpacing(4);
    layout->addWidget(fingerprintBox(record));
    layout->addSpacing(8);

    auto* done = new framework::AppButton(QStringLiteral("notarisationSuccessDialogDone"),
                                          localisation.tr("notarisation.new.button_done"));
    // Enter presses this button, which closes the dialog with the accepted result.
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(done);
}

// Splits the hash into two lines for display. An odd length puts the extra character on the first
// line: 64 characters give 32 and 32, while 5 give 3 and 2. An empty hash gives just the line
// break. The result is for showing only; the copy button uses the unsplit value.
QString NotarisationSuccessDialog::shownFingerprint(const QString& fileHash) {
    const qsizetype half = (fileHash.size() + 1) / 2;
    return fileHash.left(half) + QLatin1Char('\n') + fileHash.mid(half);
}

// Returns the box without a parent; the constructor's layout takes it over. It reads
// m_localisation, which is already set when the constructor calls it.
QWidget* NotarisationSuccessDialog::fingerprintBox(const NotarisationRecord& record) {
    auto* box = new QFrame();
    box->setObjectName(QStringLiteral("notarisationSuccessDialogBox"));
    // Selecting by name keeps the border off the labels, since QLabel is itself a QFrame and a
    // rule on the class would frame each of them.
    box->setStyleSheet(QStringLiteral("#notarisationSuccessDialogBox { background: %1; border: 1px solid %2;"
                                      " border-radius: 10px; }")
                           .arg(Palette::white.name(), Palette::lightBorder.name()));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(4);
    auto* hashRow = new QHBoxLayout();
    hashRow->addWidget(label(QStringLiteral("notarisationSuccessDialogHashLabel"),
                             m_localisation.tr("notarisation.hub.file_hash"), framework::TextStyles::label(),
                             Palette::mutedText),
                       1);
    auto* copy = new framework::AppButton(QStringLiteral("notarisationSuccessDialogCopyHash"),
                                          m_localisation.tr("ui.new_notarisation_screen.copier"),
                                          framework::AppButton::Kind::text);
    copy->setCursor(Qt::PointingHandCursor);
    // The hash is captured by value because the click comes after the constructor has returned,
    // when the record may be gone. A click handler cannot await, so the coroutine is started
    // detached.
    connect(copy, &QPushButton::clicked, this,
            [this, hash = record.fileHash] { framework::startDetached(copyFingerprint(hash)); });
    hashRow->addWidget(copy, 0, Qt::AlignVCenter);
    column->addLayout(hashRow);
    // Both halves of the 64 digits, one above the other: the whole value is read without cutting.
    auto* hash = label(QStringLiteral("notarisationSuccessDialogHash"), shownFingerprint(record.fileHash),
                       framework::TextStyles::monospace(), Palette::ink);
    // label() turns wrapping on. It is switched off here so that the only break is the one
    // shownFingerprint() put in the middle.
    hash->setWordWrap(false);
    column->addWidget(hash);
    column->addSpacing(6);
    column->addWidget(label(QStringLiteral("notarisationSuccessDialogTxidLabel"),
                            m_localisation.tr("notarisation.hub.txid"), framework::TextStyles::label(),
                            Palette::mutedText));
    // A draft shows a translated notice in place of a transaction identifier. Both branches use
    // the same object name, so whatever looks the line up finds it in either case.
    if (record.isDraft()) {
        column->addWidget(
            label(QStringLiteral("notarisationSuccessDialogTxid"),
                  m_localisation.tr("ui.new_notarisation_screen.non_disponible_brouillon_local"),
                  framework::TextStyles::caption(), Palette::mutedText));
    } else {
        // The identifier is optional in the record; if it is absent the line stays empty instead
        // of the access failing.
        column->addWidget(machineText(QStringLiteral("notarisationSuccessDialogTxid"),
                                      record.txid.value_or(QString()), Palette::gold, true));
    }
    return box;
}

// The hash is taken by value so that the coroutine's frame owns it. A reference could dangle once
// the function suspends, as the caller does not wait for it.
QCoro::Task<> NotarisationSuccessDialog::copyFingerprint(QString fileHash) {
    // The confirmation is translated before the copy starts and handed over with the hash, so both
    // strings can be moved: neither is used here again.
    QString copied = m_localisation.tr("ui.new_notarisation_screen.empreinte_copiee");
    co_await shell::copyToClipboard(*this, std::move(fileHash), std::move(copied));
}

} // namespace quorvantis::notarisation

#include "moc_notarisation_success_dialog.cpp"
