/*
 * Shows a certificate run live: a bar with its percentage, the current step, a row for each phase
 * and a console of log lines. The constructor builds everything in its starting state without
 * connecting to the run; the first show event schedules listen, which ties the run's signals to
 * the widgets. From then on showPhase repaints the rows, showProgress moves the bar, and
 * appendLine adds to the console, whose changed scroll range then starts the scrolling.
 */
#include "proofs/exports/decrypt_progress_dialog.h"

#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"

#include <QEasingCurve>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace quorvantis::proofs {

using framework::Palette;

namespace {

// QProgressBar counts in integers, so the 0..1 progress is spread over 1000 steps: 0.5 becomes
// 500. The fine scale lets the animation glide.
constexpr int kBarSteps = 1000;

// Row 0 belongs to phase 1 and so on, so the order must follow the run's phase numbers. A missing
// entry would be a null key.
constexpr const char* kRowKeys[DecryptProgressDialog::kPhaseCount] = {
    "ui.notarisation_bundle_detail.derivation_de_cle_locale_argon2id",
    "ui.notarisation_bundle_detail.recuperation_de_l_archive_arweave",
    "ui.notarisation_bundle_detail.dechiffrement_aes_256_gcm",
    "ui.notarisation_bundle_detail.extraction_des_metadonnees_gps",
    "ui.notarisation_bundle_detail.compilation_du_certificat_pdf",
    "ui.notarisation_bundle_detail.sauvegarde_cache_backup_zk",
};

// The switch has no default, which lets the compiler warn about a level added later; a value
// matching no case gets the info colour.
QColor consoleColour(LogLevel level) {
    switch (level) {
    case LogLevel::step:
        return Palette::consoleCrypto;
    case LogLevel::success:
        return Palette::consoleSuccess;
    case LogLevel::error:
        return Palette::consoleError;
    case LogLevel::info:
        break;
    }
    return Palette::consoleInfo;
}

// Ends with a semicolon so that another rule can be appended, as is done for the percentage label.
QString colourRule(const char* property, const QColor& colour) {
    return QStringLiteral("%1: %2;").arg(QLatin1String(property), colour.name());
}

} // namespace

DecryptProgressDialog::DecryptProgressDialog(const framework::Localisation& localisation,
                                             CertificateProgress& progress, QWidget* parent)
    : QFrame(parent)
    , m_localisation(localisation)
    , m_progress(&progress) {
    setObjectName(QStringLiteral("decryptProgressDialog"));
    // The content scrolls once the window is too low for it.
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("decryptProgressScroll"));
    // Lets the content follow the scroll area's width instead of keeping its own size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_content = new QWidget;
    scroll->setWidget(m_content);
    frame->addWidget(scroll);
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(10);

    auto* header = new QHBoxLayout;
    auto* icon = new QLabel(QStringLiteral("🛡"));
    icon->setStyleSheet(colourRule("color", Palette::gold));
    QFont titleFont = framework::TextStyles::title();
    titleFont.setBold(true);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    auto* title = new QLabel(localisation.tr("ui.notarisation_bundle_detail.notarisation_prove_zk"));
    title->setObjectName(QStringLiteral("decryptProgressTitle"));
    // Translations are shown as plain text, so a "<" or "&" in one is not read as markup.
    title->setTextFormat(Qt::PlainText);
    title->setFont(titleFont);
    header->addWidget(icon);
    header->addWidget(title, 1);
    layout->addLayout(header);

    m_bar = new QProgressBar;
    m_bar->setObjectName(QStringLiteral("decryptProgressBar"));
    m_bar->setRange(0, kBarSteps);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(8);
    m_bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; }"
                                        "QProgressBar::chunk { background: %2; border-radius: 4px; }")
                             .arg(Palette::lightBorder.name(), Palette::gold.name()));
    // Drives the bar's "value" property, so showProgress sets only the two ends and lets the
    // animation do the rest.
    m_barAnimation = new QPropertyAnimation(m_bar, "value", this);
    m_barAnimation->setDuration(300);
    layout->addWidget(m_bar);

    auto* overall = new QHBoxLayout;
    auto* overallLabel = new QLabel(localisation.tr("ui.notarisation_bundle_detail.avancement_global"));
    overallLabel->setTextFormat(Qt::PlainText);
    overallLabel->setStyleSheet(colourRule("color", Palette::mutedText));
    m_percent = new QLabel(QStringLiteral("0%"));
    m_percent->setObjectName(QStringLiteral("decryptProgressPercent"));
    m_percent->setStyleSheet(colourRule("color", Palette::ink) + QStringLiteral("font-weight: bold;"));
    overall->addWidget(overallLabel, 1);
    overall->addWidget(m_percent);
    layout->addLayout(overall);

    m_step = new QLabel(localisation.tr("ui.notarisation_bundle_detail.demarrage_du_processus"));
    m_step->setObjectName(QStringLiteral("decryptProgressStep"));
    m_step->setTextFormat(Qt::PlainText);
    m_step->setAlignment(Qt::AlignCenter);
    m_step->setWordWrap(true);
    m_step->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: 8px;"
                                         "padding: 10px; color: %3;")
                              .arg(Palette::paper.name(), Palette::lightBorder.name(), Palette::ink.name()));
    layout->addWidget(m_step);

    auto* rows = new QVBoxLayout;
    rows->setSpacing(4);
    for (int row = 0; row < kPhaseCount; ++row) {
        auto* line = new QHBoxLayout;
        m_phaseIcons[row] = new QLabel;
        // A fixed width keeps the labels aligned when showPhase swaps the symbols.
        m_phaseIcons[row]->setFixedWidth(20);
        m_phaseLabels[row] = new QLabel(localisation.tr(kRowKeys[row]));
        m_phaseLabels[row]->setObjectName(QStringLiteral("decryptProgressPhase%1").arg(row + 1));
        m_phaseLabels[row]->setTextFormat(Qt::PlainText);
        line->addWidget(m_phaseIcons[row]);
        line->addWidget(m_phaseLabels[row], 1);
        rows->addLayout(line);
    }
    layout->addLayout(rows);
    // Has to follow the loop, since it writes to the icon and label of every row.
    showPhase(1);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(colourRule("color", Palette::lightBorder));
    layout->addWidget(divider);

    m_console = new QListWidget;
    m_console->setObjectName(QStringLiteral("decryptProgressConsole"));
    m_console->setFixedHeight(kConsoleHeight);
    m_console->setSelectionMode(QAbstractItemView::NoSelection);
    m_console->setFocusPolicy(Qt::NoFocus);
    m_console->setWordWrap(true);
    // Makes the scroll bar count in pixels rather than items; otherwise the animation would jump
    // from line to line.
    m_console->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QFont consoleFont = framework::TextStyles::console();
    consoleFont.setPointSizeF(8.5);
    m_console->setFont(consoleFont);
    m_console->setStyleSheet(
        QStringLiteral("QListWidget { background: %1; border-radius: 8px; padding: 6px; border: none; }")
            .arg(Palette::consoleCard.name()));
    m_scrollAnimation = new QPropertyAnimation(m_console->verticalScrollBar(), "value", this);
    m_scrollAnimation->setDuration(200);
    m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    // The console's end is known only once the list has laid the new line out, which it does later.
    connect(m_console->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this](int, int maximum) { scrollConsoleTo(maximum); });
    layout->addWidget(m_console);
}

// updateGeometry tells the parent layout that the size hint has changed; without it the new limit
// might not show until some other relayout.
void DecryptProgressDialog::setHeightLimit(int limit) {
    m_heightLimit = limit;
    updateGeometry();
}

// The content's height up to the limit: with 700 wanted and a limit of 500 the hint is 500, and
// the scroll area covers the rest. The width is not limited.
QSize DecryptProgressDialog::sizeHint() const {
    const QSize content = m_content->sizeHint();
    return {content.width(), std::min(content.height(), m_heightLimit)};
}

void DecryptProgressDialog::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // A widget gets a show event each time it is shown again. Connecting twice would add each log
    // line twice.
    if (!m_listening) {
        m_listening = true;
        // After this first layout, not inside it: the run's opening values are already gone.
        QTimer::singleShot(0, this, &DecryptProgressDialog::listen);
    }
}

// The run may have been destroyed between the show event and this call, in which case there is
// nothing to connect. Values emitted earlier are not replayed, so the dialog keeps its starting
// state until the next one arrives.
void DecryptProgressDialog::listen() {
    if (m_progress.isNull()) {
        return;
    }
    connect(m_progress, &CertificateProgress::phaseChanged, this, &DecryptProgressDialog::showPhase);
    connect(m_progress, &CertificateProgress::progressChanged, this, &DecryptProgressDialog::showProgress);
    connect(m_progress, &CertificateProgress::stepLabelChanged, m_step, &QLabel::setText);
    connect(m_progress, &CertificateProgress::logLineAdded, this, &DecryptProgressDialog::appendLine);
}

// Repaints all rows from the number alone, without relying on the previous phase. For phase 3,
// rows 1 and 2 are ticked, row 3 is bold with a gold dot and the others are grey. A jump from 2 to
// 5 therefore ticks 3 and 4 as well.
void DecryptProgressDialog::showPhase(int phase) {
    m_phase = phase;
    for (int row = 0; row < kPhaseCount; ++row) {
        const int number = row + 1;
        QFont font = m_phaseLabels[row]->font();
        font.setBold(number == phase);
        m_phaseLabels[row]->setFont(font);
        if (number < phase) {
            m_phaseIcons[row]->setText(QStringLiteral("✔"));
            m_phaseIcons[row]->setStyleSheet(colourRule("color", Palette::anchoredGreen));
            m_phaseLabels[row]->setStyleSheet(colourRule("color", Palette::anchoredGreen));
        } else if (number == phase) {
            m_phaseIcons[row]->setText(QStringLiteral("●"));
            m_phaseIcons[row]->setStyleSheet(colourRule("color", Palette::gold));
            m_phaseLabels[row]->setStyleSheet(colourRule("color", Palette::ink));
        } else {
            m_phaseIcons[row]->setText(QStringLiteral("○"));
            m_phaseIcons[row]->setStyleSheet(colourRule("color", Palette::pendingPhaseGrey));
            m_phaseLabels[row]->setStyleSheet(colourRule("color", Palette::pendingPhaseGrey));
        }
    }
}

// Starts from the value on screen, so a new progress arriving mid-animation continues from there
// instead of jumping. At 0.65 the bar heads for 650 while the text reads 65% at once; both
// conversions cut off decimals.
void DecryptProgressDialog::showProgress(double progress) {
    m_barAnimation->stop();
    m_barAnimation->setStartValue(m_bar->value());
    m_barAnimation->setEndValue(static_cast<int>(progress * kBarSteps));
    m_barAnimation->start();
    m_percent->setText(QString::number(static_cast<int>(progress * 100)) + u'%');
}

// Keeps the raw line in m_lines and splits it into level and message for display. Giving the item
// m_console as its parent both adds it at the end and hands over its ownership. Scrolling is left
// to the rangeChanged connection.
void DecryptProgressDialog::appendLine(const QString& line) {
    m_lines.append(line);
    const LogLine read = readLogLine(line);
    auto* item = new QListWidgetItem(read.message, m_console);
    item->setForeground(consoleColour(read.level));
}

// Restarts from the current position, so when lines arrive faster than the animation ends, it
// simply heads for the newest end.
void DecryptProgressDialog::scrollConsoleTo(int position) {
    m_scrollAnimation->stop();
    m_scrollAnimation->setStartValue(m_console->verticalScrollBar()->value());
    m_scrollAnimation->setEndValue(position);
    m_scrollAnimation->start();
}

} // namespace quorvantis::proofs

#include "moc_decrypt_progress_dialog.cpp"
