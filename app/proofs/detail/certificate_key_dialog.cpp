/*
 * Builds the panel that asks for the archive password and turns the way it closes into a three-way
 * answer. ask puts a new panel into a centred sheet and suspends until that sheet closes; the two
 * buttons close it with false or true, and closing without a value becomes none. The password is
 * not part of that answer: the field is attached to the caller's text controller, and the caller
 * reads it there.
 */
#include "proofs/detail/certificate_key_dialog.h"

#include "localisation/localisation.h"
#include "proofs/detail/centred_sheet.h"
#include "theme/icon_canvas.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"
#include "widgets/text_controller.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvantis::proofs {

namespace {

using framework::Palette;

// A key.
QPixmap keyIcon() {
    // The coordinates below are fixed for a side of 20, so changing side alone does not scale the
    // drawing. The ring spans x 2.5 to 9.5 with its centre at y 10, which is where the shaft
    // starts; the two teeth hang from the shaft at x 15 and 17.5.
    constexpr int side = 20;
    QPixmap pixmap = framework::iconCanvas(side);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Palette::gold, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawEllipse(QRectF(2.5, 6.5, 7, 7));
    painter.drawLine(QPointF(9.5, 10), QPointF(17.5, 10));
    painter.drawLine(QPointF(15, 10), QPointF(15, 13.5));
    painter.drawLine(QPointF(17.5, 10), QPointF(17.5, 13));
    return pixmap;
}

} // namespace

CertificateKeyDialog::CertificateKeyDialog(const framework::Localisation& localisation,
                                           framework::TextController& password, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("certificateKeyDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(12);
    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(8);
    auto* icon = new QLabel();
    icon->setPixmap(keyIcon());
    titleRow->addWidget(icon);
    auto* title =
        new framework::PlainLabel(localisation.tr("ui.notarisation_bundle_detail.cle_de_dechiffrement"));
    title->setObjectName(QStringLiteral("certificateKeyDialogTitle"));
    QFont bold = framework::TextStyles::title();
    bold.setBold(true);
    title->setFont(bold);
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);
    auto* text = new framework::PlainLabel(
        localisation.tr("ui.notarisation_bundle_detail.saisissez_votre_phrase_secrete_pour"));
    text->setObjectName(QStringLiteral("certificateKeyDialogText"));
    QFont small = framework::TextStyles::caption();
    small.setPixelSize(12);
    text->setFont(small);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    column->addWidget(text);
    auto* label = new framework::PlainLabel(localisation.tr("ui.notarisation_bundle_detail.cle_secrete"));
    label->setFont(framework::TextStyles::label());
    column->addWidget(label);
    auto* field = new QLineEdit();
    field->setObjectName(QStringLiteral("certificateKeyDialogField"));
    field->setEchoMode(QLineEdit::Password);
    // Links the field to the caller's controller, so what is typed can still be read once the
    // panel has gone.
    password.attach(*field);
    label->setBuddy(field);
    column->addWidget(field);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new framework::AppButton(QStringLiteral("certificateKeyDialogCancel"),
                                            localisation.tr("ui.notarisation_bundle_detail.annuler"),
                                            framework::AppButton::Kind::text);
    // False is still a valid QVariant, which lets ask tell Cancel from a tap outside.
    connect(cancel, &QPushButton::clicked, this,
            [this] { framework::BottomSheet::closeEnclosing(*this, false); });
    buttons->addWidget(cancel);
    auto* confirm = new framework::AppButton(QStringLiteral("certificateKeyDialogAccept"),
                                             localisation.tr("ui.notarisation_bundle_detail.confirmer"));
    // Confirming does not look at the field, so true can come with an empty password and the
    // caller has to handle that.
    connect(confirm, &QPushButton::clicked, this,
            [this] { framework::BottomSheet::closeEnclosing(*this, true); });
    buttons->addWidget(confirm);
    column->addLayout(buttons);
}

QCoro::Task<std::optional<bool>> CertificateKeyDialog::ask(QWidget& host,
                                                           const framework::Localisation& localisation,
                                                           framework::TextController& password) {
    const QVariant answer = co_await showCentredSheet(host, new CertificateKeyDialog(localisation, password),
                                                      440, true, Palette::white.name());
    // This test must come before toBool, which gives false for an invalid QVariant and would
    // report a tap outside as Cancel.
    if (!answer.isValid()) {
        co_return std::nullopt;
    }
    co_return answer.toBool();
}

} // namespace quorvantis::proofs

#include "moc_certificate_key_dialog.cpp"
