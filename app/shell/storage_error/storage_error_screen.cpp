#include "storage_error/storage_error_screen.h"

#include "localisation/localisation.h"
#include "tasks/start_detached.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"
#include "widgets/product_icon.h"
#include "widgets/spaced_text.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace quorvantis::shell {

namespace {

constexpr int kIconSize = 80;

QFont sizedFont(int pixelSize, QFont::Weight weight = QFont::Normal) {
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont monospace(int pixelSize) {
    QFont font;
    // Nimbus Mono PS is the bundle's Courier metrics; the others stand in when it is missing.
    font.setFamilies(
        {QStringLiteral("Nimbus Mono PS"), QStringLiteral("JetBrains Mono"), QStringLiteral("Courier")});
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixelSize);
    return font;
}

framework::PlainLabel* label(const QString& objectName, const QString& text, const QFont& font,
                             const char* colour, QWidget* parent) {
    auto* label = new framework::PlainLabel(text, parent);
    label->setObjectName(objectName);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

StorageErrorScreen::StorageErrorScreen(const QString& error, const QString& stackTrace,
                                       const framework::Localisation& localisation, ResetStorageContext reset,
                                       QWidget* parent)
    : QWidget(parent)
    , m_localisation(localisation)
    , m_reset(std::move(reset)) {
    setObjectName(QStringLiteral("storageErrorScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 32, 24, 24);
    column->setSpacing(0);

    column->addWidget(new ProductIcon(kIconSize, ProductIcon::gold, this), 0, Qt::AlignHCenter);
    column->addSpacing(24);
    column->addWidget(label(QStringLiteral("storageErrorTitle"),
                            localisation.tr("ui.main.coffre_fort_securise"), sizedFont(24, QFont::Bold),
                            "#2C3E50", this));
    column->addSpacing(16);
    column->addWidget(label(QStringLiteral("storageErrorHeadline"),
                            localisation.tr("ui.main.erreur_d_initialisation_du_stockage"),
                            sizedFont(16, QFont::DemiBold), "#FF5252", this));
    column->addSpacing(12);
    auto* explanation = new SpacedText(localisation.tr("ui.main.une_erreur_est_survenue_lors"), sizedFont(14),
                                       QColor(0x5D, 0x6D, 0x7E), 1.5, Qt::AlignHCenter, this);
    explanation->setObjectName(QStringLiteral("storageErrorExplanation"));
    column->addWidget(explanation);
    column->addSpacing(24);
    column->addWidget(detailsBox(localisation.tr(
                          "ui.main.details_techniques",
                          {{QStringLiteral("error"), error}, {QStringLiteral("stackTrace"), stackTrace}})),
                      1);
    column->addSpacing(24);

    auto* button = new framework::AppButton(QStringLiteral("resetStorageButton"),
                                            localisation.tr("ui.main.reinitialiser_le_stockage_quitter"),
                                            framework::AppButton::Kind::filled, this);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setStyleSheet(
        QStringLiteral("background: #D4AF37; color: #FFFFFF; border: none; border-radius: 8px; "
                       "padding: 14px 24px; font-size: 16px; font-weight: 700;"));
    connect(button, &QPushButton::clicked, this,
            [this] { framework::startDetached(resetStorage(*this, m_localisation, m_reset)); });
    column->addWidget(button);
}

void StorageErrorScreen::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), background);
}

// A white bordered box that takes the remaining height and scrolls the details vertically; long
// unbroken lines (paths, addresses) wrap anywhere rather than widening the column.
QWidget* StorageErrorScreen::detailsBox(const QString& details) {
    auto* box = new QPlainTextEdit(this);
    box->setObjectName(QStringLiteral("storageErrorDetails"));
    box->setReadOnly(true);
    box->setPlainText(details);
    box->setFont(monospace(12));
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    box->setStyleSheet(
        QStringLiteral("QPlainTextEdit#storageErrorDetails { background: #FFFFFF; color: #7F8C8D; "
                       "border: 1px solid #E5E8E8; border-radius: 8px; padding: 8px; }"));
    return box;
}

} // namespace quorvantis::shell
