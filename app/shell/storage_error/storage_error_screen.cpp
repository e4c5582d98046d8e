/*
 * Builds the page shown when the local store could not be opened, in two variants that differ in
 * their texts and in the one button at the bottom. Each constructor stores what its button will
 * need, creates that button and passes it with the texts to build, which lays out the column. A
 * click on the reset button starts the resetStorage coroutine over this widget; a click on the
 * retry button starts the supplied callback from the event loop. Both run detached, so the click
 * handlers do not wait for them to finish.
 */
#include "shell/storage_error/storage_error_screen.h"

#include "localisation/localisation.h"
#include "shell/widgets/product_icon.h"
#include "shell/widgets/spaced_text.h"
#include "tasks/start_detached.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>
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
    // With none of the listed families installed, the hint steers Qt's font matching to a
    // fixed-pitch face.
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixelSize);
    return font;
}

framework::PlainLabel* label(const QString& objectName, const QString& text, const QFont& font,
                             const QColor& colour, QWidget* parent) {
    auto* label = new framework::PlainLabel(text, parent);
    label->setObjectName(objectName);
    label->setFont(font);
    // QColor::name gives #rrggbb by default, so pure red would read "color: #ff0000;" and an alpha
    // value would be dropped.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

QString details(const framework::Localisation& localisation, const QString& error,
                const QString& stackTrace) {
    return localisation.tr("ui.main.details_techniques",
                           {{QStringLiteral("error"), error}, {QStringLiteral("stackTrace"), stackTrace}});
}

} // namespace

// m_reset is filled before the body runs, and the click handler made by resetButton relies on that
// when it dereferences it. m_retry stays empty in this variant, so retryButton does not belong
// here.
StorageErrorScreen::StorageErrorScreen(const QString& error, const QString& stackTrace,
                                       const framework::Localisation& localisation, ResetStorageContext reset,
                                       QWidget* parent)
    : QWidget(parent)
    , m_localisation(localisation)
    , m_reset(std::move(reset)) {
    build(localisation.tr("ui.main.erreur_d_initialisation_du_stockage"),
          localisation.tr("ui.main.une_erreur_est_survenue_lors"), details(localisation, error, stackTrace),
          resetButton());
}

// Here m_reset stays empty, so the remedy has to be the retry button: the reset handler would
// dereference an empty optional.
StorageErrorScreen::StorageErrorScreen(const QString& error, const QString& stackTrace,
                                       const framework::Localisation& localisation,
                                       std::function<QCoro::Task<>()> retry, QWidget* parent)
    : QWidget(parent)
    , m_localisation(localisation)
    , m_retry(std::move(retry)) {
    build(localisation.tr("ui.main.trousseau_verrouille_ou_indisponible"),
          localisation.tr("ui.main.le_trousseau_du_systeme_est_verrouille"),
          details(localisation, error, stackTrace), retryButton());
}

void StorageErrorScreen::build(const QString& headline, const QString& explanation, const QString& details,
                               QPushButton* remedy) {
    setObjectName(QStringLiteral("storageErrorScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 32, 24, 24);
    // No automatic spacing, so each addSpacing below is the whole gap: 24 after the icon means 24
    // pixels, not 24 plus the style's default.
    column->setSpacing(0);

    column->addWidget(new ProductIcon(kIconSize, ProductIcon::gold, this), 0, Qt::AlignHCenter);
    column->addSpacing(24);
    column->addWidget(label(QStringLiteral("storageErrorTitle"),
                            m_localisation.tr("ui.main.coffre_fort_securise"), sizedFont(24, QFont::Bold),
                            framework::Palette::headingSlate, this));
    column->addSpacing(16);
    column->addWidget(label(QStringLiteral("storageErrorHeadline"), headline, sizedFont(16, QFont::DemiBold),
                            framework::Palette::alertRed, this));
    column->addSpacing(12);
    auto* paragraph = new SpacedText(explanation, sizedFont(14), framework::Palette::bodySlate, 1.5,
                                     Qt::AlignHCenter, this);
    paragraph->setObjectName(QStringLiteral("storageErrorExplanation"));
    column->addWidget(paragraph);
    column->addSpacing(24);
    // The only stretch factor in the column, so spare height goes to the details rather than to
    // the texts around them.
    column->addWidget(detailsBox(details), 1);
    column->addSpacing(24);

    // The button already has this screen as its parent when it arrives; the layout only places it.
    // The policy lets it span the column while keeping its own height.
    remedy->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    remedy->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px; "
                       "padding: 14px 24px; font-size: 16px; font-weight: 700; } "
                       "QPushButton:disabled { background: %3; }")
            .arg(framework::Palette::gold.name(), framework::Palette::white.name(),
                 framework::Palette::goldDisabled.name()));
    column->addWidget(remedy);
}

QPushButton* StorageErrorScreen::resetButton() {
    auto* button = new framework::AppButton(QStringLiteral("resetStorageButton"),
                                            m_localisation.tr("ui.main.reinitialiser_le_stockage_quitter"),
                                            framework::AppButton::Kind::filled, this);
    // resetStorage takes its context by value, so m_reset stays intact for another attempt after a
    // refusal or a failure.
    connect(button, &QPushButton::clicked, this,
            [this] { framework::startDetached(resetStorage(*this, m_localisation, *m_reset)); });
    return button;
}

QPushButton* StorageErrorScreen::retryButton() {
    auto* button =
        new framework::AppButton(QStringLiteral("retryKeyringButton"), m_localisation.tr("ui.main.reessayer"),
                                 framework::AppButton::Kind::filled, this);
    connect(button, &QPushButton::clicked, this, [this, button] {
        // Keeps a second click from starting a second retry; nothing in this handler enables the
        // button again.
        button->setEnabled(false);
        // From the event loop, not from inside this click: the retry ends by replacing this screen.
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [retry = m_retry] { framework::startDetached(retry()); });
    });
    return button;
}

void StorageErrorScreen::paintEvent(QPaintEvent*) {
    // Fills the whole rectangle on each paint. The temporary painter ends with the statement, and
    // the child widgets then paint themselves on top.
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
    // The selector repeats the object name set above; if the two differ, the box loses this style.
    box->setStyleSheet(QStringLiteral("QPlainTextEdit#storageErrorDetails { background: %1; color: %2; "
                                      "border: 1px solid %3; border-radius: 8px; padding: 8px; }")
                           .arg(framework::Palette::white.name(), framework::Palette::detailGrey.name(),
                                framework::Palette::detailBorder.name()));
    return box;
}

} // namespace quorvantis::shell

#include "moc_storage_error_screen.cpp"
