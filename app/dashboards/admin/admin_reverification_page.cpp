/*
 * Builds the form for the administrator's code once, in the constructor and body(), and afterwards
 * changes it through showView. The page checks nothing itself: button presses and the Enter key
 * become signals, the owner can read the code from codeField(), and the outcome comes back as a
 * View. The validation, rejection and status lines get their visibility only from showView, so it
 * has to be called before the page is first shown.
 */
#include "dashboards/admin/admin_reverification_page.h"

#include "dashboards/admin/admin_glyph_icon.h"
#include "dashboards/admin/admin_text.h"
#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/page_app_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvantis::dashboards {

using framework::Palette;

// The page keeps a reference to the localisation, because showView translates later, so the
// localisation must outlive it.
AdminReverificationPage::AdminReverificationPage(const framework::Localisation& localisation,
                                                 const QString& email, QWidget* parent)
    : QWidget(parent)
    , m_localisation(localisation)
    , m_email(email) {
    setObjectName(QStringLiteral("adminReverificationPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new framework::PageAppBar(QStringLiteral("adminReverification"),
                                          localisation.tr("ui.admin_dashboard_screen.re_verification_admin"),
                                          localisation.tr("ui.admin_dashboard_screen.retour_au_cockpit"));
    connect(bar->backButton(), &QAbstractButton::clicked, this, &AdminReverificationPage::backRequested);
    layout->addWidget(bar);
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("adminReverificationScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    QWidget* content = body(localisation);
    scroll->setWidget(content);
    // The page's own ground under the scrolled body, not the window's.
    AdminText::seeThrough(*scroll);
    layout->addWidget(scroll, 1);
}

QWidget* AdminReverificationPage::body(const framework::Localisation& localisation) {
    auto* content = new QWidget();
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(24, 16, 24, 24);
    auto* holder = new QWidget();
    // Keeps the form from stretching across a wide window; the stretches on both sides of the
    // holder centre it.
    holder->setMaximumWidth(440);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addStretch();
    QFrame* circle = AdminText::box(QStringLiteral("adminReverificationIconCircle"),
                                    Palette::tint(Palette::gold, 0.12f), 44);
    // Half of this side is the 44 given to box, and the glyph is 44 too, which leaves 22 pixels
    // around it.
    circle->setFixedSize(88, 88);
    auto* circleLayout = new QVBoxLayout(circle);
    auto* icon = new QLabel();
    icon->setPixmap(adminGlyphIcon(shell::SidebarGlyph::adminDashboard, Palette::gold, 44));
    icon->setAlignment(Qt::AlignCenter);
    circleLayout->addWidget(icon);
    column->addWidget(circle, 0, Qt::AlignHCenter);
    QLabel* title = AdminText::label(QStringLiteral("adminReverificationTitle"),
                                     localisation.tr("ui.admin_dashboard_screen.validation_double_facteur"),
                                     22, QFont::Bold, Palette::ink);
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    // The address is filled into the translated sentence under the name email, so a translation
    // has to carry that placeholder to show it.
    QLabel* who = AdminText::label(QStringLiteral("adminReverificationIdentity"),
                                   localisation.tr("ui.admin_dashboard_screen.identifie_en_tant_que_pour",
                                                   {{QStringLiteral("email"), m_email}}),
                                   14, QFont::Normal, Palette::adminDarkGrey);
    who->setAlignment(Qt::AlignHCenter);
    who->setWordWrap(true);
    column->addWidget(who);
    column->addSpacing(8);

    m_code = new QLineEdit();
    m_code->setObjectName(QStringLiteral("adminCodeField"));
    // Masks what is typed on screen; text() on the field still returns the real characters.
    m_code->setEchoMode(QLineEdit::Password);
    // Only a request to the platform: the field takes any characters.
    m_code->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    m_code->setAlignment(Qt::AlignCenter);
    // The six dots are only a hint shown while the field is empty; they set no length, and no
    // validator or maximum is set here.
    m_code->setPlaceholderText(QStringLiteral("••••••"));
    // The field has no visible label of its own, so a screen reader is given the title's text.
    m_code->setAccessibleName(localisation.tr("ui.admin_dashboard_screen.validation_double_facteur"));
    QFont codeFont = framework::TextStyles::body();
    codeFont.setPixelSize(24);
    codeFont.setBold(true);
    // Eight extra pixels after each character set the masked characters apart, so they can be
    // counted.
    codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 8);
    m_code->setFont(codeFont);
    m_code->setMinimumHeight(60);
    m_code->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 14px; "
                       "color: %3; padding: 0 12px; }"
                       " QLineEdit:focus { border: 1.5px solid %4; }")
            .arg(Palette::white.name(), Palette::hubBorder.name(), Palette::ink.name(),
                 Palette::gold.name()));
    QPalette codePalette = m_code->palette();
    // The placeholder's colour is a palette role of its own, apart from the text colour in the
    // style sheet.
    codePalette.setColor(QPalette::PlaceholderText, Palette::stone);
    m_code->setPalette(codePalette);
    // Enter in the field raises the same signal as the confirm button, so the receiver has one
    // path for both.
    connect(m_code, &QLineEdit::returnPressed, this, &AdminReverificationPage::confirmRequested);
    column->addWidget(m_code);
    m_validation = AdminText::label(QStringLiteral("adminCodeValidation"), QString(), 13, QFont::Normal,
                                    Palette::adminCodeRejectedRed);
    column->addWidget(m_validation);
    // The text is fixed from the start and showView only switches it on and off, unlike the lines
    // before and after it, whose text changes too.
    m_rejected = AdminText::label(
        QStringLiteral("adminCodeRejected"),
        localisation.tr("ui.admin_dashboard_screen.code_d_authentification_incorrect_veuill"), 14,
        QFont::Bold, Palette::adminCodeRejectedRed);
    m_rejected->setAlignment(Qt::AlignHCenter);
    m_rejected->setWordWrap(true);
    column->addWidget(m_rejected);
    m_status = AdminText::label(QStringLiteral("adminVerificationStatus"), QString(), 14, QFont::Bold,
                                Palette::adminCodeRejectedRed);
    m_status->setAlignment(Qt::AlignHCenter);
    m_status->setWordWrap(true);
    column->addWidget(m_status);

    m_confirm = new QPushButton(localisation.tr("ui.admin_dashboard_screen.confirmer_l_identite"));
    m_confirm->setObjectName(QStringLiteral("adminConfirmButton"));
    m_confirm->setCursor(Qt::PointingHandCursor);
    // The radius of 28 in the style sheet is half this height and gives the button its round ends.
    m_confirm->setFixedHeight(56);
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; font-weight: bold; "
                                            "border: none; border-radius: 28px; }"
                                            " QPushButton:disabled { background: %3; }")
                                 .arg(Palette::ink.name(), Palette::white.name(), Palette::adminGrey.name()));
    connect(m_confirm, &QPushButton::clicked, this, &AdminReverificationPage::confirmRequested);
    column->addWidget(m_confirm);
    m_busy = new framework::CircularProgressIndicator(24);
    m_busy->setObjectName(QStringLiteral("adminVerificationBusy"));
    // An explicit hide lasts when the page is shown, so the spinner waits for the first busy view.
    m_busy->hide();
    column->addWidget(m_busy, 0, Qt::AlignHCenter);
    m_backup = new QPushButton(localisation.tr("ui.admin_dashboard_screen.obtenir_un_code_de_secours"));
    m_backup->setObjectName(QStringLiteral("adminBackupCodeButton"));
    m_backup->setCursor(Qt::PointingHandCursor);
    m_backup->setFlat(true);
    m_backup->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; "
                                           "padding: 8px; }")
                                .arg(Palette::adminDarkGrey.name()));
    connect(m_backup, &QPushButton::clicked, this, &AdminReverificationPage::backupCodeRequested);
    column->addWidget(m_backup, 0, Qt::AlignHCenter);
    column->addStretch();
    outer->addStretch();
    outer->addWidget(holder, 1);
    outer->addStretch();
    return content;
}

// Each call replaces the whole state, so a field left at its default clears what an earlier call
// showed: a plain View{} hides the three messages and the spinner and enables the button.
void AdminReverificationPage::showView(const View& view) {
    // An empty key means no message and is not looked up.
    m_validation->setText(view.validationKey.isEmpty() ? QString() : m_localisation.tr(view.validationKey));
    m_validation->setVisible(!view.validationKey.isEmpty());
    m_rejected->setVisible(view.codeRejected);
    // Unlike the validation key, the status arrives as finished text.
    m_status->setText(view.status);
    m_status->setVisible(!view.status.isEmpty());
    // Both conditions count: a locked view, with confirmEnabled false, stays disabled when busy
    // turns false.
    m_confirm->setEnabled(view.confirmEnabled && !view.busy);
    // Busy: the button stays in place, disabled, so a second press cannot send the code twice.
    m_confirm->setProperty("busy", view.busy);
    m_busy->setVisible(view.busy);
    // Read-only rather than disabled, so the field keeps the keyboard focus during the wait;
    // showView leaves the typed code alone.
    m_code->setReadOnly(view.busy);
}

void AdminReverificationPage::paintEvent(QPaintEvent*) {
    // The ground of the whole page, seen through the scroll area.
    QPainter(this).fillRect(rect(), Palette::paper);
}

} // namespace quorvantis::dashboards

#include "moc_admin_reverification_page.cpp"
