/*
 * Builds the workspace administration page and keeps it in step with two providers, the signed-in
 * user and the workspace state. The constructor sets up the frame and the pages; the watches then
 * run render(), which picks the error, loading, refusal or panels page and refills the panels. The
 * invite code, its expiry and the busy flag live in the screen, and renderInvite() draws them.
 * Button presses start coroutines that ask the workspace notifier to act. Each coroutine holds a
 * MountedGuard and checks it after a wait before touching the screen.
 */
#include "workspaces/screens/workspace_admin_screen.h"

#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "navigation/modal_dialog.h"
#include "navigation/navigator.h"
#include "session_providers.h"
#include "shell/root/pop_to_root.h"
#include "shell/widgets/copy_to_clipboard.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/page_app_bar.h"
#include "widgets/progress_button.h"
#include "widgets/scrollable_column.h"
#include "widgets/tappable_card.h"
#include "widgets/text_label.h"
#include "workspaces/screens/provider_error_text.h"
#include "workspaces/screens/workspace_dissolve_dialog.h"
#include "workspaces/screens/workspace_revoke_dialog.h"
#include "workspaces/screens/workspace_snack_bar.h"
#include "workspaces/widgets/workspace_audit_panel.h"
#include "workspaces/widgets/workspace_expiry_chip.h"
#include "workspaces/widgets/workspace_member_list.h"
#include "workspaces/widgets/workspace_member_row.h"
#include "workspaces/widgets/workspace_section_card.h"
#include "workspaces/workspace_providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdlib>

namespace quorvantis::workspaces {

using framework::Palette;
using framework::TextStyles;

namespace {

// name goes into the chip's object name, label is the text shown, days is how far ahead the expiry
// is set.
struct ExpiryOption {
    const char* name;
    const char* label;
    int days;
};
constexpr std::array<ExpiryOption, 3> kAdminExpiryOptions{{
    {"24h", "24h", 1},
    {"7j", "7j", 7},
    {"30j", "30j", 30},
}};
// How far the remaining time may lie from a chip's days for the chip to read as chosen; the test
// is in buildInvitePanel().
constexpr qint64 kChipToleranceSeconds = 60;
constexpr int kAdminCodeSize = 22;
constexpr qreal kAdminCodeSpacing = 2;

QLabel* greyCentredText(const QString& objectName, const QString& text) {
    QLabel* label = framework::textLabel(objectName, text, TextStyles::body(), Palette::mutedText);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(24, 24, 24, 24);
    return label;
}

// Does nothing when the screen has no navigator above it.
void closeScreen(const QWidget& screen) {
    if (framework::Navigator* navigator = framework::Navigator::of(&screen)) {
        navigator->pop();
    }
}

} // namespace

// Widgets come first, then the watches, then the frame: render() writes to the stack, the labels
// and the panels, and placeFrame() to both headers and the panels' column, so they must exist by
// then.
WorkspaceAdminScreen::WorkspaceAdminScreen(framework::state::ProviderContainer& container,
                                           QString workspaceId, QWidget* parent)
    : QWidget(parent)
    , m_texts(*container.read(framework::localisationProvider))
    , m_workspaceId(std::move(workspaceId))
    , m_now(container.read(workspaceScreenClockProvider))
    , m_selectedExpiry(m_now().addDays(7))
    , m_row(new QHBoxLayout(this))
    , m_sidebar(m_texts, *m_row)
    , m_states(new QStackedWidget())
    , m_ref(container) {
    setObjectName(QStringLiteral("workspaceAdminScreen"));
    // The ground through the palette: a style sheet here would send every widget of the page, hundreds of
    // member rows among them, through style-sheet matching.
    QPalette ground = palette();
    ground.setColor(QPalette::Window, Palette::paper);
    setPalette(ground);
    setAutoFillBackground(true);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_states->setObjectName(QStringLiteral("workspaceAdminStates"));

    const QString title = m_texts.tr("ui.workspace_admin_screen.administration");
    m_desktopHeader = new QWidget();
    m_desktopHeader->setObjectName(QStringLiteral("workspaceAdminHeader"));
    auto* header = new QHBoxLayout(m_desktopHeader);
    header->setContentsMargins(24, 20, 24, 8);
    header->setSpacing(12);
    auto* back = new QToolButton();
    back->setObjectName(QStringLiteral("workspaceAdminDesktopBack"));
    back->setAutoRaise(true);
    back->setIcon(framework::PageAppBar::backIcon(layoutDirection()));
    back->setIconSize(QSize(22, 22));
    back->setToolTip(m_texts.tr("ui.page_app_bar.retour"));
    back->setAccessibleName(back->toolTip());
    back->setCursor(Qt::PointingHandCursor);
    connect(back, &QToolButton::clicked, this, [this] { closeScreen(*this); });
    header->addWidget(back);
    header->addWidget(framework::textLabel(QStringLiteral("workspaceAdminDesktopTitle"), title,
                                           TextStyles::title(), Palette::ink),
                      1);
    m_mobileBar = new framework::PageAppBar(QStringLiteral("workspaceAdmin"), title,
                                            m_texts.tr("ui.page_app_bar.retour"));

    m_loading = new QWidget();
    m_loading->setObjectName(QStringLiteral("workspaceAdminLoading"));
    auto* spinner = new framework::CircularProgressIndicator();
    spinner->setColor(Palette::gold);
    (new QVBoxLayout(m_loading))->addWidget(spinner, 0, Qt::AlignCenter);
    m_error = greyCentredText(QStringLiteral("workspaceAdminError"), QString());
    // greyCentredText() gives the muted colour; an error is shown in ink instead.
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::ink.name()));
    m_refusal = greyCentredText(QStringLiteral("workspaceAdminRefusal"),
                                m_texts.tr("ui.workspace_admin_screen.acces_reserve_aux_administrateurs"));
    m_panelsPage = buildPanels();
    // The order of the pages carries no meaning: render() selects by widget, not by index.
    for (QWidget* page :
         {m_loading, static_cast<QWidget*>(m_error), static_cast<QWidget*>(m_refusal), m_panelsPage}) {
        m_states->addWidget(page);
    }

    auto* column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_mobileBar);
    column->addWidget(m_desktopHeader);
    column->addWidget(m_states, 1);
    m_row->addLayout(column, 1);

    // Without a known user the sidebar's email is emptied. render() is needed here too, as the
    // caller's role is found through the uid.
    m_ref.watch(auth::authStateProvider, [this](const auto& value) {
        const auto* user = value.valueOrNull();
        m_sidebar.showUser(user != nullptr && user->has_value() ? (*user)->email : QString());
        render();
    });
    m_ref.watch(workspaceProvider, [this](const auto&) { render(); });
    placeFrame();
}

// Returns the scroll area, which becomes a page of the stack; m_panelsColumn inside it is kept so
// that placeFrame() can limit its width.
QWidget* WorkspaceAdminScreen::buildPanels() {
    m_panelsColumn = new QWidget();
    m_panelsColumn->setObjectName(QStringLiteral("workspaceAdminPanels"));
    // Into the scroll area while still empty: setting its widget measures it, and the panels are measured
    // again once the members and the audit rows are in.
    QScrollArea* scroll =
        framework::scrollableColumn(QStringLiteral("workspaceAdminScroll"), m_panelsColumn, kContentMaxWidth);
    auto* column = new QVBoxLayout(m_panelsColumn);
    column->setContentsMargins(20, 16, 20, 32);
    column->setSpacing(20);
    column->addWidget(buildInvitePanel());

    // Rows are built by memberRow(), so that the actions in them reach this screen's coroutines.
    m_memberList = new WorkspaceMemberList([this](const WorkspaceMemberList::Entry& entry, QWidget* parent) {
        return memberRow(entry, parent);
    });
    // The title stays empty until renderMembers() knows the number of members.
    m_membersCard =
        new WorkspaceSectionCard(QStringLiteral("workspaceMembersPanel"), QString(), WorkspaceGlyph::people,
                                 Palette::gold, Palette::ink, m_memberList);
    column->addWidget(m_membersCard);
    m_audit = new WorkspaceAuditPanel(m_texts);
    column->addWidget(m_audit);
    m_dangerZone = buildDangerZone();
    column->addWidget(m_dangerZone);
    column->addStretch(1);
    return scroll;
}

// The chips, the code box, the expiry line and the generate button must all be set before the
// closing renderInvite(), which uses them. That call runs while buildPanels() is still at work, so
// renderInvite() may touch nothing outside this panel.
QWidget* WorkspaceAdminScreen::buildInvitePanel() {
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(
        framework::textLabel(QStringLiteral("workspaceInviteIntro"),
                             m_texts.tr("ui.workspace_admin_screen.generez_un_code_pour_inviter"),
                             TextStyles::body(), Palette::mutedText));
    auto* chips = new QHBoxLayout();
    chips->setSpacing(10);
    for (std::size_t index = 0; index < kAdminExpiryOptions.size(); ++index) {
        const ExpiryOption option = kAdminExpiryOptions[index];
        auto* chip = new WorkspaceExpiryChip(
            QStringLiteral("workspaceInviteExpiry_") + QLatin1String(option.name),
            QString::fromUtf8(option.label), [this, days = option.days] {
                // Compares the time left with the chip's days instead of storing which chip was
                // clicked: 30 s after choosing 7 days, 604770 s are left against 604800, a
                // difference of 30, so the 7-day chip reads as chosen. The same test picks that
                // chip at the start, as the constructor sets now + 7 days.
                const qint64 left = m_now().secsTo(m_selectedExpiry);
                return std::llabs(left - qint64(days) * 86400) < kChipToleranceSeconds;
            });
        // The expiry is counted from the click, and regenerateCode() passes it on as it stands.
        // days is captured by value because option ends with the loop pass.
        connect(chip, &QAbstractButton::clicked, this, [this, days = option.days] {
            m_selectedExpiry = m_now().addDays(days);
            renderInvite();
        });
        m_chips[index] = chip;
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    column->addLayout(chips);

    m_codeBox = new framework::TappableCard(QStringLiteral("workspaceInviteCodeBox"));
    // The selector names the box, so the background and radius don't spread to the labels inside
    // it.
    m_codeBox->setStyleSheet(QStringLiteral("#workspaceInviteCodeBox { background: %1; border: none; "
                                            "border-radius: 12px; }")
                                 .arg(Palette::ink.name()));
    m_codeBox->setCursor(Qt::PointingHandCursor);
    auto* box = new QVBoxLayout(m_codeBox);
    box->setContentsMargins(16, 18, 16, 14);
    box->setSpacing(8);
    QFont codeFont = TextStyles::code(kAdminCodeSize, kAdminCodeSpacing);
    codeFont.setWeight(QFont::Bold);
    m_code = framework::textLabel(QStringLiteral("workspaceInviteCode"), QString(), codeFont, Palette::gold);
    m_code->setWordWrap(false);
    m_code->setAlignment(Qt::AlignCenter);
    box->addWidget(m_code);
    auto* hint = new QHBoxLayout();
    hint->addStretch(1);
    auto* copyIcon = new QLabel();
    copyIcon->setPixmap(workspaceGlyph(WorkspaceGlyph::copy, Palette::sidebarMutedText, 14));
    hint->addWidget(copyIcon);
    auto* hintText = framework::textLabel(QStringLiteral("workspaceInviteCopyHint"),
                                          m_texts.tr("ui.workspace_admin_screen.appuyer_pour_copier"),
                                          TextStyles::caption(), Palette::sidebarMutedText);
    hintText->setWordWrap(false);
    hint->addWidget(hintText);
    hint->addStretch(1);
    box->addLayout(hint);
    connect(m_codeBox, &framework::TappableCard::tapped, this, [this] {
        if (m_generatedCode) {
            // The code opens the workspace to whoever holds it: kept out of clipboard histories.
            framework::startDetached(shell::copyToClipboard(
                *this, *m_generatedCode, m_texts.tr("ui.workspace_admin_screen.code_copie_dans_le_presse"),
                shell::CopyToClipboardOptions{.sensitive = true}));
        }
    });
    column->addWidget(m_codeBox);
    m_expiryLine = framework::textLabel(QStringLiteral("workspaceInviteExpiryLine"), QString(),
                                        TextStyles::caption(), Palette::mutedText);
    m_expiryLine->setAlignment(Qt::AlignCenter);
    column->addWidget(m_expiryLine);

    m_generate = new framework::ProgressButton(QStringLiteral("workspaceInviteGenerate"), QString(),
                                               framework::AppButton::Kind::outlined);
    m_generate->setCursor(Qt::PointingHandCursor);
    m_generate->setIcon(workspaceGlyph(WorkspaceGlyph::key, Palette::gold, 18));
    m_generate->setStyleSheet(QStringLiteral("color: %1; border-color: %1;").arg(Palette::gold.name()));
    // regenerateCode() ignores a second press while a request is running.
    connect(m_generate, &QPushButton::clicked, this, [this] { framework::startDetached(regenerateCode()); });
    column->addWidget(m_generate);
    renderInvite();
    return new WorkspaceSectionCard(QStringLiteral("workspaceInvitePanel"),
                                    m_texts.tr("ui.workspace_admin_screen.code_d_invitation"),
                                    WorkspaceGlyph::key, Palette::gold, Palette::ink, body);
}

QWidget* WorkspaceAdminScreen::buildDangerZone() {
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(
        framework::textLabel(QStringLiteral("workspaceDangerText"),
                             m_texts.tr("ui.workspace_admin_screen.la_dissolution_du_workspace_supprime"),
                             TextStyles::body(), Palette::mutedText));
    auto* dissolve = new framework::AppButton(
        QStringLiteral("workspaceDissolve"), m_texts.tr("ui.workspace_admin_screen.dissoudre_le_workspace_2"),
        framework::AppButton::Kind::outlined);
    dissolve->setCursor(Qt::PointingHandCursor);
    dissolve->setStyleSheet(
        QStringLiteral("color: %1; border-color: %1;").arg(Palette::workspaceDangerRed.name()));
    // this-> is needed: the local button pointer named dissolve hides the method.
    connect(dissolve, &QPushButton::clicked, this, [this] { framework::startDetached(this->dissolve()); });
    column->addWidget(dissolve);
    return new WorkspaceSectionCard(
        QStringLiteral("workspaceDangerZone"), m_texts.tr("ui.workspace_admin_screen.zone_sensible"),
        WorkspaceGlyph::warning, Palette::workspaceDangerRed, Palette::workspaceDangerRed, body);
}

void WorkspaceAdminScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeFrame();
}

// Switches between the sidebar with its own header and the mobile bar; a width of exactly
// kDesktopMinimumWidth counts as desktop. On the narrow layout the column's limit is lifted with
// QWIDGETSIZE_MAX, Qt's value for no maximum.
void WorkspaceAdminScreen::placeFrame() {
    const bool desktop = width() >= kDesktopMinimumWidth;
    m_sidebar.setVisible(desktop);
    m_desktopHeader->setVisible(desktop);
    m_mobileBar->setVisible(!desktop);
    m_panelsColumn->setMaximumWidth(desktop ? kContentMaxWidth : QWIDGETSIZE_MAX);
}

// Reads the user afresh at each call instead of keeping a copy; empty when there is no value or
// nobody is signed in.
QString WorkspaceAdminScreen::myUid() const {
    const auto* user = m_ref.container().read(auth::authStateProvider).valueOrNull();
    return user != nullptr && user->has_value() ? (*user)->uid : QString();
}

// An error hides everything else, then a missing value shows the spinner, then the caller's rights
// decide between the refusal and the panels. Both watches call this, so it has to give the right
// page whatever was shown before.
void WorkspaceAdminScreen::render() {
    const auto& value = m_ref.container().read(workspaceProvider);
    if (value.hasError()) {
        m_error->setText(m_texts.tr("ui.workspace_admin_screen.erreur",
                                    {{QStringLiteral("e"), providerErrorText(value.error())}}));
        m_states->setCurrentWidget(m_error);
        return;
    }
    const WorkspaceState* state = value.valueOrNull();
    if (state == nullptr) {
        m_states->setCurrentWidget(m_loading);
        return;
    }
    const QString uid = myUid();
    const auto me = std::find_if(state->members.begin(), state->members.end(),
                                 [&](const WorkspaceMember& member) { return member.uid == uid; });
    const auto selected =
        std::find_if(state->workspaces.begin(), state->workspaces.end(), [&](const WorkspaceModel& w) {
            return state->selectedWorkspaceId && w.id == *state->selectedWorkspaceId;
        });
    // Being owner or admin is not enough by itself: the selected workspace must also be in the
    // list, since m_selected is copied from it.
    const bool allowed = me != state->members.end() &&
                         (me->role == WorkspaceRole::owner || me->role == WorkspaceRole::admin) &&
                         selected != state->workspaces.end();
    if (!allowed) {
        // expectedName() must not go on using the name of a workspace the user may no longer
        // administer.
        m_selected.reset();
        m_states->setCurrentWidget(m_refusal);
        return;
    }
    // A copy, as the state belongs to the provider and may be replaced after this call.
    m_selected = *selected;
    // Filled before being shown, so the old content doesn't appear first.
    renderPanels(*state, uid);
    m_states->setCurrentWidget(m_panelsPage);
}

// Admins get here too, but the danger zone and the managing of members are kept for an owner.
void WorkspaceAdminScreen::renderPanels(const WorkspaceState& state, const QString& uid) {
    const auto me = std::find_if(state.members.begin(), state.members.end(),
                                 [&](const WorkspaceMember& member) { return member.uid == uid; });
    const bool callerIsOwner = me != state.members.end() && me->role == WorkspaceRole::owner;
    renderInvite();
    renderMembers(state, uid, callerIsOwner);
    // setRows() is called only for rows that differ from the last ones shown, which spares the
    // panel work on updates that touch other parts of the state.
    if (m_shownAuditRows != state.auditRows) {
        m_audit->setRows(state.auditRows);
        m_shownAuditRows = state.auditRows;
    }
    m_dangerZone->setVisible(callerIsOwner);
}

void WorkspaceAdminScreen::renderMembers(const WorkspaceState& state, const QString& uid,
                                         bool callerIsOwner) {
    m_membersCard->setTitle(m_texts.tr("ui.workspace_admin_screen.membres",
                                       {{QStringLiteral("length"), QString::number(state.members.size())}}));
    std::vector<WorkspaceMemberList::Entry> entries;
    entries.reserve(state.members.size());
    for (const WorkspaceMember& member : state.members) {
        const bool isMe = member.uid == uid;
        // For an owner, other members who are not owners are manageable; for an admin no row is.
        // With an owner, an admin and a plain member in the list, the owner may manage two rows
        // and the admin none.
        entries.push_back({member, isMe, callerIsOwner && !isMe && member.role != WorkspaceRole::owner});
    }
    m_memberList->setEntries(std::move(entries));
}

// Both callbacks copy what they need from entry, because they run later, when entry may be gone.
// onRole stays empty for a row that can't be managed.
WorkspaceMemberRow* WorkspaceAdminScreen::memberRow(const WorkspaceMemberList::Entry& entry,
                                                    QWidget* parent) {
    WorkspaceMemberRow::OnRole onRole = nullptr;
    if (entry.manageable) {
        onRole = [this, uid = entry.member.uid](WorkspaceRole role) {
            framework::startDetached(changeRole(uid, role));
        };
    }
    return new WorkspaceMemberRow(
        m_texts, entry.member, entry.isMe, entry.manageable,
        [this, member = entry.member] { framework::startDetached(revokeMember(member)); }, std::move(onRole),
        parent);
}

// Draws the whole invite panel from m_generatedCode, m_selectedExpiry and m_isGenerating; code
// that changes one of them has to call this afterwards.
void WorkspaceAdminScreen::renderInvite() {
    // The chips work out their chosen state from m_selectedExpiry, so they only need repainting.
    for (WorkspaceExpiryChip* chip : m_chips) {
        chip->update();
    }
    // The box and the expiry line appear only once a code exists; until then the code's text is
    // empty and the button offers to generate one, afterwards to regenerate it.
    m_codeBox->setVisible(m_generatedCode.has_value());
    m_expiryLine->setVisible(m_generatedCode.has_value());
    m_code->setText(m_generatedCode.value_or(QString()));
    m_code->setAccessibleName(m_generatedCode.value_or(QString()));
    m_expiryLine->setText(m_texts.tr(
        "ui.workspace_admin_screen.expire_le",
        {{QStringLiteral("format"), m_selectedExpiry.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"))}}));
    m_generate->setLabel(m_texts.tr(m_generatedCode ? "ui.workspace_admin_screen.regenerer"
                                                    : "ui.workspace_admin_screen.generer_un_code"));
    m_generate->setLoading(m_isGenerating);
}

// The name for the dissolve dialog and its closing message; without a selected workspace or a
// decrypted name, a general text stands in.
QString WorkspaceAdminScreen::expectedName() const {
    if (m_selected && m_selected->decryptedName) {
        return *m_selected->decryptedName;
    }
    return m_texts.tr("ui.workspace_model.workspace_chiffre");
}

QCoro::Task<> WorkspaceAdminScreen::regenerateCode() {
    // One request at a time: the flag is set before the first co_await, so a second click ends
    // here.
    if (m_isGenerating) {
        co_return;
    }
    m_isGenerating = true;
    renderInvite();
    const framework::MountedGuard guard(this);
    const std::optional<QString> code =
        co_await m_ref.container().notifier(workspaceProvider).regenerateInviteCode(m_selectedExpiry);
    // The screen may have been destroyed during the request; then neither the flag nor the widgets
    // may be touched.
    if (!guard.mounted()) {
        co_return;
    }
    // Cleared on success and failure alike, before the final renderInvite(), or the button would
    // go on showing its progress.
    m_isGenerating = false;
    if (code) {
        m_generatedCode = code;
    } else {
        // Nothing was written: the code shown before still opens the workspace, so it stays.
        showWorkspaceOutcome(*this, m_texts.tr("ui.workspace_admin_screen.erreur_lors_de_la_regeneration"),
                             false);
    }
    renderInvite();
}

// Two waits, the dialog and the request, are each followed by a check of the guard. member is
// taken by value so that it lives in the coroutine's frame through both, whatever happens to the
// row that started it.
QCoro::Task<> WorkspaceAdminScreen::revokeMember(WorkspaceMember member) {
    const framework::MountedGuard guard(this);
    const int answer =
        co_await framework::showModalDialog(new WorkspaceRevokeDialog(m_texts, member.email, this));
    // Anything but true from answerOf() ends here, before a request is sent.
    if (!guard.mounted() || WorkspaceRevokeDialog::answerOf(answer) != true) {
        co_return;
    }
    const bool revoked = co_await m_ref.container().notifier(workspaceProvider).revokeMember(member.uid);
    if (!guard.mounted()) {
        co_return;
    }
    showWorkspaceOutcome(*this,
                         m_texts.tr(revoked ? "ui.workspace_admin_screen.a_ete_revoque"
                                            : "ui.workspace_admin_screen.erreur_lors_de_la_revocation",
                                    {{QStringLiteral("email"), member.email}}),
                         revoked);
}

// Speaks up only on failure; a successful change shows no message here.
QCoro::Task<> WorkspaceAdminScreen::changeRole(QString memberUid, WorkspaceRole role) {
    const framework::MountedGuard guard(this);
    const bool changed =
        co_await m_ref.container().notifier(workspaceProvider).changeMemberRole(memberUid, role);
    if (guard.mounted() && !changed) {
        showWorkspaceOutcome(*this, m_texts.tr("ui.workspace_admin_screen.erreur_lors_du_changement_de_role"),
                             false);
    }
}

QCoro::Task<> WorkspaceAdminScreen::dissolve() {
    // Taken before the dialog: a render() during the waits can reset m_selected, and the closing
    // message still has to name the workspace the dialog asked about.
    const QString name = expectedName();
    const framework::MountedGuard guard(this);
    const int answer = co_await framework::showModalDialog(new WorkspaceDissolveDialog(m_texts, name, this));
    if (!guard.mounted() || answer != QDialog::Accepted) {
        co_return;
    }
    const bool dissolved =
        co_await m_ref.container().notifier(workspaceProvider).dissolveWorkspace(m_workspaceId);
    if (!guard.mounted()) {
        co_return;
    }
    // After a failure the screen stays open, so the user can try again.
    if (!dissolved) {
        showWorkspaceOutcome(*this, m_texts.tr("ui.workspace_admin_screen.erreur_lors_de_la_dissolution"),
                             false);
        co_return;
    }
    // The message is shown first, while this screen is still in place, and popToRoot() follows.
    showWorkspaceOutcome(
        *this,
        m_texts.tr("ui.workspace_admin_screen.le_workspace_a_ete_dissous", {{QStringLiteral("name"), name}}),
        true);
    shell::popToRoot(*this);
}

} // namespace quorvantis::workspaces

#include "moc_workspace_admin_screen.cpp"
