/*
 * Runs workspace creation as two pages of one stacked widget: a form, then a result page with the
 * invite code. The expiry chips write the shared expiry, which is sent with the creation and
 * printed on the result page. The creation coroutine checks the name, awaits the notifier, and
 * then either shows the result or reports the error and leaves the form in place. Nothing here
 * switches from the result back to the form. Both pages are built up front, so the coroutine only
 * fills in and shows widgets that already exist.
 */
#include "workspaces/screens/create_workspace_screen.h"

#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "navigation/navigator.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/progress_button.h"
#include "widgets/text_label.h"
#include "widgets/wrap_layout.h"
#include "workspaces/screens/workspace_form_frame.h"
#include "workspaces/screens/workspace_note_box.h"
#include "workspaces/screens/workspace_snack_bar.h"
#include "workspaces/widgets/workspace_expiry_chip.h"
#include "workspaces/widgets/workspace_section_heading.h"
#include "workspaces/workspace_providers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cstdlib>

namespace quorvantis::workspaces {

using framework::Palette;
using framework::TextStyles;

namespace {

// One lifetime offered for the first invite code: the name ends the chip's object name, and the
// days are added to the clock's time when the chip is clicked.
struct FirstCodeLifetime {
    const char* name;
    // A literal label, or a localisation key when localised.
    const char* label;
    // Decides how the label is read: looked up through tr() when true, shown as it stands when
    // false.
    bool localised;
    qint64 days;
};
// Even "never" is a date: 36500 days is about a hundred years ahead. The expiry therefore always
// holds a real date, and no separate case for a missing one is needed.
constexpr FirstCodeLifetime kFirstCodeLifetimes[] = {
    {"24h", "24 heures", false, 1},
    {"7d", "7 jours", false, 7},
    {"30d", "30 jours", false, 30},
    {"never", "ui.create_workspace_screen.sans_expiration", true, 36500},
};
// How far, in seconds, a chip's lifetime counted from now may lie from the chosen expiry and still
// count as the chosen one. An exact comparison would fail, because the clock moves on between the
// click and the repaint.
constexpr qint64 kChosenWithinSeconds = 60;
constexpr int kCreatedCodeSize = 22;
constexpr qreal kCreatedCodeSpacing = 2;

QLabel* fieldLabel(const QString& objectName, const QString& text) {
    QFont font = TextStyles::label();
    font.setWeight(QFont::DemiBold);
    return framework::textLabel(objectName, text, font, Palette::ink);
}

} // namespace

// Members are initialised in the order the class declares them, so the clock must stay declared
// before the expiry, which calls it. The starting value of seven days matches the "7d" chip, which
// therefore shows as chosen when the form first appears.
CreateWorkspaceScreen::CreateWorkspaceScreen(framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_texts(*container.read(framework::localisationProvider))
    , m_now(container.read(workspaceScreenClockProvider))
    , m_expiry(m_now().addDays(7))
    , m_frame(new WorkspaceFormFrame(container, QStringLiteral("createWorkspace"), kMaxContentWidth))
    , m_views(new QStackedWidget())
    , m_ref(container) {
    setObjectName(QStringLiteral("createWorkspaceScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    m_frame->setTitle(m_texts.tr("ui.create_workspace_screen.nouveau_workspace"));
    // The first page added to a stacked widget becomes its current one, so the form must go in
    // before the result.
    m_views->addWidget(buildForm());
    m_result = buildResult();
    m_views->addWidget(m_result);
    m_frame->column()->addWidget(m_views);
    m_frame->column()->addStretch(1);
}

// Creates the inputs, chips and button that renderForm() and create() use without null checks, so
// it must run before either. The returned widget has no parent until the stack takes it.
QWidget* CreateWorkspaceScreen::buildForm() {
    auto* form = new QWidget();
    form->setObjectName(QStringLiteral("createWorkspaceForm"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(new WorkspaceSectionHeading(
        QStringLiteral("createWorkspaceIdentity"), WorkspaceGlyph::folder,
        m_texts.tr("ui.create_workspace_screen.identite_du_workspace"),
        m_texts.tr("ui.create_workspace_screen.ces_informations_seront_chiffrees_e2ee")));
    column->addWidget(fieldLabel(QStringLiteral("createWorkspaceNameLabel"),
                                 m_texts.tr("ui.create_workspace_screen.nom_du_workspace")));
    m_name = new QLineEdit();
    m_name->setObjectName(QStringLiteral("createWorkspaceName"));
    m_name->setPlaceholderText(m_texts.tr("ui.create_workspace_screen.ex_cabinet_juridique_martin"));
    column->addWidget(m_name);
    m_nameError = framework::textLabel(QStringLiteral("createWorkspaceNameError"),
                                       m_texts.tr("ui.create_workspace_screen.le_nom_est_requis"),
                                       TextStyles::caption(), Palette::workspaceDangerRed);
    // Stays hidden until create() meets an empty name.
    m_nameError->hide();
    column->addWidget(m_nameError);
    column->addWidget(fieldLabel(QStringLiteral("createWorkspaceDescriptionLabel"),
                                 m_texts.tr("ui.create_workspace_screen.description_optionnel")));
    m_description = new QPlainTextEdit();
    m_description->setObjectName(QStringLiteral("createWorkspaceDescription"));
    m_description->setPlaceholderText(m_texts.tr("ui.create_workspace_screen.ex_preuves_du_dossier_durand"));
    // Room for three lines of text plus 20 px: with a line spacing of 16 px the box is 68 px high.
    m_description->setFixedHeight(QFontMetrics(m_description->font()).lineSpacing() * 3 + 20);
    // Tab moves on to the next control instead of inserting a tab character into the description.
    m_description->setTabChangesFocus(true);
    column->addWidget(m_description);

    column->addSpacing(8);
    column->addWidget(
        new WorkspaceSectionHeading(QStringLiteral("createWorkspaceExpiry"), WorkspaceGlyph::key,
                                    m_texts.tr("ui.create_workspace_screen.expiration_du_code_d_invitation"),
                                    m_texts.tr("ui.create_workspace_screen.le_code_d_invitation_sera")));
    auto* chips = new framework::WrapLayout(10, 10);
    for (const FirstCodeLifetime& lifetime : kFirstCodeLifetimes) {
        const QString label =
            lifetime.localised ? m_texts.tr(lifetime.label) : QString::fromUtf8(lifetime.label);
        auto* chip = new WorkspaceExpiryChip(
            QStringLiteral("createWorkspaceExpiry_") + QLatin1String(lifetime.name), label,
            [this, days = lifetime.days] {
                // The chip asks this instead of keeping a flag of its own. Five seconds after "7d"
                // is clicked, now plus 7 days is 5 s from the expiry and matches, while now plus 1
                // day is about six days off and does not.
                return std::llabs(m_now().addDays(days).secsTo(m_expiry)) < kChosenWithinSeconds;
            });
        connect(chip, &QAbstractButton::clicked, this, [this, days = lifetime.days] {
            // Counted from the click, not from when the form was opened. The redraw that follows
            // covers all the chips, so the one chosen before loses its mark too.
            m_expiry = m_now().addDays(days);
            renderForm();
        });
        m_chips.push_back(chip);
        chips->addWidget(chip);
    }
    column->addLayout(chips);
    column->addWidget(new WorkspaceNoteBox(QStringLiteral("createWorkspaceNote"), WorkspaceGlyph::key,
                                           m_texts.tr("ui.create_workspace_screen.le_nom_la_description_et"),
                                           Palette::gold));
    m_create = new framework::ProgressButton(QStringLiteral("createWorkspaceSubmit"),
                                             m_texts.tr("ui.create_workspace_screen.creer_le_workspace"));
    m_create->setCursor(Qt::PointingHandCursor);
    // A slot cannot await the coroutine, so it is started detached; create() itself ignores a
    // click made while one is running.
    connect(m_create, &QPushButton::clicked, this, [this] { framework::startDetached(create()); });
    column->addWidget(m_create);
    return form;
}

// Builds the second page with the code and its expiry left blank; showResult() fills them once the
// creation has succeeded.
QWidget* CreateWorkspaceScreen::buildResult() {
    auto* result = new QWidget();
    result->setObjectName(QStringLiteral("createWorkspaceResult"));
    auto* column = new QVBoxLayout(result);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(workspaceRoundBadge(QStringLiteral("createWorkspaceResultBadge"), WorkspaceGlyph::proof,
                                          Palette::successGreen),
                      0, Qt::AlignHCenter);
    QFont bold = TextStyles::title();
    bold.setWeight(QFont::Bold);
    QLabel* done = framework::textLabel(QStringLiteral("createWorkspaceDone"),
                                        m_texts.tr("ui.create_workspace_screen.workspace_cree_avec_succes"),
                                        bold, Palette::ink);
    done->setAlignment(Qt::AlignCenter);
    column->addWidget(done);
    column->addWidget(
        new WorkspaceSectionHeading(QStringLiteral("createWorkspaceCodeHeading"), WorkspaceGlyph::key,
                                    m_texts.tr("ui.create_workspace_screen.code_d_invitation"),
                                    m_texts.tr("ui.create_workspace_screen.partagez_ce_code_avec_vos")));
    QFont codeFont = TextStyles::code(kCreatedCodeSize, kCreatedCodeSpacing);
    codeFont.setWeight(QFont::Bold);
    m_code = framework::textLabel(QStringLiteral("createWorkspaceCode"), QString(), codeFont, Palette::gold);
    // Keeps the code on one line, so that it is not read as two.
    m_code->setWordWrap(false);
    m_code->setAlignment(Qt::AlignCenter);
    // Lets the user select the code with the mouse and copy it.
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // setStyleSheet() replaces the whole sheet, so the box style is appended to what the label
    // already has.
    m_code->setStyleSheet(
        m_code->styleSheet() +
        QStringLiteral(" background: %1; border-radius: 12px; padding: 20px 12px;").arg(Palette::ink.name()));
    column->addWidget(m_code);
    m_expiresOn = framework::textLabel(QStringLiteral("createWorkspaceExpiresOn"), QString(),
                                       TextStyles::caption(), Palette::mutedText);
    m_expiresOn->setAlignment(Qt::AlignCenter);
    column->addWidget(m_expiresOn);
    column->addWidget(new WorkspaceNoteBox(
        QStringLiteral("createWorkspaceWarning"), WorkspaceGlyph::warning,
        m_texts.tr("ui.create_workspace_screen.notez_ce_code_maintenant_il"), Palette::warningAmber));
    auto* close = new framework::AppButton(QStringLiteral("createWorkspaceClose"),
                                           m_texts.tr("ui.create_workspace_screen.fermer"));
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, this, [this] {
        // Outside a navigator there is nothing to pop, and the click does nothing.
        if (framework::Navigator* navigator = framework::Navigator::of(this)) {
            navigator->pop();
        }
    });
    column->addWidget(close);
    return result;
}

// Brings the form in line with the expiry and the loading flag. The chips are only asked to
// repaint, which makes each evaluate its own test again, so call this after changing either value.
void CreateWorkspaceScreen::renderForm() {
    for (WorkspaceExpiryChip* chip : m_chips) {
        chip->update();
    }
    m_create->setLoading(m_isLoading);
}

// Needs the invite code to be set already: it is dereferenced without a check, and create() stores
// it just before the call.
void CreateWorkspaceScreen::showResult() {
    m_code->setText(*m_createdInviteCode);
    m_code->setAccessibleName(*m_createdInviteCode);
    // The day is taken in the user's time zone: an expiry at 23:30 UTC is shown as the following
    // day to someone at UTC+2.
    const QDate day = m_expiry.toLocalTime().date();
    m_expiresOn->setText(m_texts.tr("ui.create_workspace_screen.expire_le",
                                    {{QStringLiteral("day"), QString::number(day.day())},
                                     {QStringLiteral("month"), QString::number(day.month())},
                                     {QStringLiteral("year"), QString::number(day.year())}}));
    m_frame->setTitle(m_texts.tr("ui.create_workspace_screen.workspace_cree"));
    m_views->setCurrentWidget(m_result);
}

// Submits the form once. An empty name ends it before anything is sent; otherwise the form shows
// as loading until the notifier answers.
QCoro::Task<> CreateWorkspaceScreen::create() {
    // Nothing is awaited between this test and setting the flag, so a second click cannot slip in
    // and create a second workspace.
    if (m_isLoading) {
        co_return;
    }
    const QString name = m_name->text().trimmed();
    // Works both ways: shows the error for a name of nothing but spaces, and hides an earlier one
    // once a name is there.
    m_nameError->setVisible(name.isEmpty());
    if (name.isEmpty()) {
        co_return;
    }
    m_isLoading = true;
    renderForm();
    // A description of only white space is sent as none, not as an empty text.
    const QString typedDescription = m_description->toPlainText().trimmed();
    // Arguments are named before the await: a temporary made inside a co_await expression (the ternary
    // below was one) is destroyed twice by this compiler.
    const std::optional<QString> description =
        typedDescription.isEmpty() ? std::nullopt : std::optional<QString>(typedDescription);
    // Taken before the await, because the screen may be destroyed while the creation runs. After
    // it, no member may be touched until the guard has been asked.
    const framework::MountedGuard guard(this);
    WorkspaceNotifier& notifier = m_ref.container().notifier(workspaceProvider);
    // The creation reports its failures in the state and never throws.
    const std::optional<QString> code = co_await notifier.createWorkspace(name, description, m_expiry);
    if (!guard.mounted()) {
        co_return;
    }
    // Reset before the outcome is looked at, so the button is usable again on a failure as well.
    m_isLoading = false;
    renderForm();
    if (!code) {
        // Read straight after the await, since the next copyWith() without an error clears it. If
        // there is no state or no error in it, a general message is shown.
        const WorkspaceState* state = m_ref.container().read(workspaceProvider).valueOrNull();
        const std::optional<QString> error = state != nullptr ? state->error : std::nullopt;
        showWorkspaceOutcome(
            *this, error.value_or(m_texts.tr("ui.create_workspace_screen.erreur_lors_de_la_creation")),
            false);
        // The form keeps its texts and expiry, so the user can try again without retyping.
        co_return;
    }
    m_createdInviteCode = code;
    showResult();
}

} // namespace quorvantis::workspaces

#include "moc_create_workspace_screen.cpp"
