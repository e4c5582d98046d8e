/*
 * Builds a centred column that explains a failed start in two languages and offers a way out. The
 * texts are compiled in as pairs, and the constructor lays them out once from top to bottom, using
 * small helpers for fonts, labels and the details box. The step picks the message, the error goes
 * unchanged into the read-only box, and the button closes the window. Qt's parent ownership frees
 * the child widgets, so none is stored or deleted by hand.
 */
#include "shell/startup/startup_failure_screen.h"

#include "shell/widgets/product_icon.h"
#include "shell/widgets/spaced_text.h"
#include "theme/app_theme.h"
#include "theme/palette.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace quorvantis::shell {

namespace {

using framework::AppTheme;

constexpr int kIconSize = 80;
constexpr int kColumnWidth = 480;

// Each text in French first, then the same in English.
struct Bilingual {
    // The bytes are read as UTF-8: each use goes through QString::fromUtf8, which keeps the
    // accents.
    const char* french;
    const char* english;
};

constexpr Bilingual kTitle{"Le démarrage a échoué", "Quorvantis could not start"};
constexpr Bilingual kAdvice{
    "Fermez l'application puis relancez-la. Si l'échec se répète, réinstallez-la ou transmettez le détail "
    "ci-dessous au support.",
    "Close the application and start it again. If it fails again, reinstall it or send the details below "
    "to support."};
constexpr Bilingual kQuit{"Quitter", "Quit"};

// The localisation text sits after the switch so that each path returns a value, even for a number
// outside the enumeration.
Bilingual whatFailed(StartupSteps::FatalStep step) {
    switch (step) {
    case StartupSteps::FatalStep::backend:
        return {"La connexion aux services en ligne n'a pas pu être préparée.",
                "The connection to the online services could not be prepared."};
    case StartupSteps::FatalStep::localisation:
        break;
    }
    return {"Les textes de l'application n'ont pas pu être chargés.",
            "The application's texts could not be loaded."};
}

// Sizes in pixels do not vary with the screen's DPI the way point sizes do; the family stays the
// application's default.
QFont sized(int pixelSize, QFont::Weight weight = QFont::Normal) {
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

framework::PlainLabel* centred(const QString& objectName, const char* text, const QFont& font, QColor colour,
                               QWidget* parent) {
    auto* label = new framework::PlainLabel(QString::fromUtf8(text), parent);
    label->setObjectName(objectName);
    label->setFont(font);
    // The colour goes through a copy of the label's palette: palette() gives a constant reference,
    // and the other roles keep their values.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// The error as it was logged, selectable and scrolling in the space that is left; long unbroken words
// (paths) wrap anywhere rather than widening the column.
QPlainTextEdit* detailsBox(const QString& error, QWidget* parent) {
    auto* box = new QPlainTextEdit(parent);
    // The style sheet below selects the box by this name, so the two must change together.
    box->setObjectName(QStringLiteral("startupFailureDetails"));
    box->setReadOnly(true);
    box->setPlainText(error);
    QFont font(QStringLiteral("JetBrains Mono"));
    // If the family is not installed, the hint makes Qt look for another fixed-width font.
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(12);
    box->setFont(font);
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setStyleSheet(QStringLiteral("QPlainTextEdit#startupFailureDetails { background: %1; color: %2; "
                                      "border: 1px solid %3; border-radius: 8px; padding: 8px; }")
                           .arg(framework::Palette::white.name(), AppTheme::onSurfaceVariant.name(),
                                AppTheme::outlineVariant.name()));
    return box;
}

} // namespace

StartupFailureScreen::StartupFailureScreen(StartupSteps::FatalStep step, const QString& error,
                                           QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("startupFailureScreen"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(24, 32, 24, 24);
    auto* column = new QWidget(this);
    // Caps the line length in wide windows; the page's layout then centres the column.
    column->setMaximumWidth(kColumnWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    page->addWidget(column, 1, Qt::AlignHCenter);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new ProductIcon(kIconSize, ProductIcon::gold, column), 0, Qt::AlignHCenter);
    // addSpacing comes on top of the layout's own spacing of 4, so the gap under the icon is 24
    // pixels.
    layout->addSpacing(20);
    layout->addWidget(centred(QStringLiteral("startupFailureTitle"), kTitle.french, sized(24, QFont::Bold),
                              AppTheme::onSurface, column));
    layout->addWidget(centred(QStringLiteral("startupFailureTitleEnglish"), kTitle.english, sized(16),
                              AppTheme::onSurfaceVariant, column));
    layout->addSpacing(16);
    const Bilingual failed = whatFailed(step);
    layout->addWidget(centred(QStringLiteral("startupFailureMessage"), failed.french,
                              sized(16, QFont::DemiBold), AppTheme::error, column));
    layout->addWidget(centred(QStringLiteral("startupFailureMessageEnglish"), failed.english, sized(14),
                              AppTheme::error, column));
    layout->addSpacing(12);
    // Both languages share one widget here, the English starting on a line of its own.
    auto* advice = new SpacedText(QString::fromUtf8(kAdvice.french) + QLatin1Char('\n') +
                                      QString::fromUtf8(kAdvice.english),
                                  sized(14), AppTheme::onSurfaceVariant, 1.5, Qt::AlignHCenter, column);
    advice->setObjectName(QStringLiteral("startupFailureAdvice"));
    layout->addWidget(advice);
    layout->addSpacing(20);
    // Stretch 1, against 0 for the other rows, gives the spare height to the details.
    layout->addWidget(detailsBox(error, column), 1);
    layout->addSpacing(20);

    auto* quit = new framework::AppButton(QStringLiteral("startupFailureQuitButton"),
                                          QString::fromUtf8(kQuit.french) + QStringLiteral(" / ") +
                                              QString::fromUtf8(kQuit.english),
                                          framework::AppButton::Kind::filled, column);
    // The button spans the column's width, while its height stays at its size hint.
    quit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Closing the window is what ends the process, with the exit code the module set.
    connect(quit, &QPushButton::clicked, this, [this] { window()->close(); });
    layout->addWidget(quit);
}

void StartupFailureScreen::paintEvent(QPaintEvent*) {
    // The temporary painter ends with the statement, before the children paint over the
    // background.
    QPainter(this).fillRect(rect(), AppTheme::surface);
}

} // namespace quorvantis::shell

#include "moc_startup_failure_screen.cpp"
