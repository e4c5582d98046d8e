/*
 * Collects an invite code, joins the workspace it belongs to and moves on to that workspace's
 * vault page. Each edit in a box passes through one handler, which advances the focus and redraws,
 * and one render step carries the error, the loading flag and the state of the boxes to the
 * widgets. The join coroutine awaits two notifier calls in turn, first joining and then selecting,
 * and checks after each that the page still exists. A failed join puts its message on the page and
 * allows another attempt.
 */
#include "workspaces/screens/join_workspace_screen.h"

#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "navigation/navigator.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/progress_button.h"
#include "widgets/text_label.h"
#include "workspaces/screens/workspace_form_frame.h"
#include "workspaces/screens/workspace_note_box.h"
#include "workspaces/screens/workspace_vault_page.h"
#include "workspaces/workspace_providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quorvantis::workspaces {

using framework::Palette;
using framework::TextStyles;

namespace {

constexpr int kJoinBoxTextSize = 18;
constexpr qreal kJoinBoxSpacing = 2;

} // namespace

// The closing render() uses the boxes, the error box and the button, so all of them must be
// created before it. It leaves the error box hidden and the button disabled, as the boxes are
// still empty.
JoinWorkspaceScreen::JoinWorkspaceScreen(framework::state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_texts(*container.read(framework::localisationProvider))
    , m_frame(new WorkspaceFormFrame(container, QStringLiteral("joinWorkspace"), kMaxContentWidth))
    , m_ref(container) {
    setObjectName(QStringLiteral("joinWorkspaceScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    m_frame->setTitle(m_texts.tr("ui.join_workspace_screen.rejoindre_un_workspace"));
    QVBoxLayout* column = m_frame->column();

    column->addWidget(
        workspaceRoundBadge(QStringLiteral("joinWorkspaceBadge"), WorkspaceGlyph::join, Palette::gold), 0,
        Qt::AlignHCenter);
    QFont titleFont = TextStyles::title();
    titleFont.setWeight(QFont::Bold);
    QLabel* title = framework::textLabel(
        QStringLiteral("joinWorkspaceTitle"),
        m_texts.tr("ui.join_workspace_screen.entrez_votre_code_d_invitation"), titleFont, Palette::ink);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel* subtitle = framework::textLabel(QStringLiteral("joinWorkspaceSubtitle"),
                                            m_texts.tr("ui.join_workspace_screen.obtenez_ce_code_aupres_du"),
                                            TextStyles::body(), Palette::mutedText);
    subtitle->setAlignment(Qt::AlignCenter);
    column->addWidget(subtitle);
    column->addWidget(buildBoxes());
    m_errorBox = new WorkspaceNoteBox(QStringLiteral("joinWorkspaceError"), WorkspaceGlyph::warning,
                                      QString(), Palette::workspaceDangerRed);
    column->addWidget(m_errorBox);
    column->addWidget(new WorkspaceNoteBox(
        QStringLiteral("joinWorkspaceNote"), WorkspaceGlyph::key,
        m_texts.tr("ui.join_workspace_screen.la_workspace_master_key_sera"), Palette::gold));
    m_join = new framework::ProgressButton(QStringLiteral("joinWorkspaceSubmit"),
                                           m_texts.tr("ui.join_workspace_screen.rejoindre_le_workspace"));
    m_join->setCursor(Qt::PointingHandCursor);
    connect(m_join, &QPushButton::clicked, this, [this] { framework::startDetached(join()); });
    column->addWidget(m_join);
    column->addStretch(1);
    render();
}

// Lays out the row and fills m_boxes. Array indexes start at 0 but object names at 1, so index 0
// is joinWorkspaceBox1.
QWidget* JoinWorkspaceScreen::buildBoxes() {
    auto* row = new QWidget();
    row->setObjectName(QStringLiteral("joinWorkspaceBoxes"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addStretch(1);
    QFont font = TextStyles::code(kJoinBoxTextSize, kJoinBoxSpacing);
    font.setWeight(QFont::Bold);
    for (std::size_t index = 0; index < m_boxes.size(); ++index) {
        // A dash goes before each box but the first: four boxes, three dashes, matching the
        // separators that join() puts into the code.
        if (index > 0) {
            QLabel* dash = framework::textLabel(QStringLiteral("joinWorkspaceDash%1").arg(index),
                                                QStringLiteral("-"), TextStyles::title(), Palette::mutedText);
            dash->setWordWrap(false);
            line->addWidget(dash);
        }
        auto* box = new QLineEdit();
        box->setObjectName(QStringLiteral("joinWorkspaceBox%1").arg(index + 1));
        // Longer input is cut at four characters, so a full box has exactly this length and
        // onTyped() can test for equality.
        box->setMaxLength(kGroupLength);
        box->setAlignment(Qt::AlignCenter);
        box->setFont(font);
        // Only a hint to the input method: lower-case letters can still arrive, and join()
        // converts them.
        box->setInputMethodHints(Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText);
        // The row shrinks on a narrow window; 68 px is the width it asks for.
        box->setMaximumWidth(kBoxWidth);
        // Four characters of the code face and no inner padding: the smallest a box may get.
        box->setMinimumWidth(54);
        box->setTextMargins(0, 0, 0, 0);
        box->setStyleSheet(QStringLiteral("QLineEdit { padding: 0px; }"));
        box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        box->setMinimumHeight(52);
        // The index is captured by value, as the loop variable is gone by the time the signal
        // fires.
        connect(box, &QLineEdit::textChanged, this, [this, index] { onTyped(index); });
        m_boxes[index] = box;
        line->addWidget(box, 1);
    }
    line->addStretch(1);
    return row;
}

// Spaces at either end do not count, so "AB1 " is three characters and not full. Which characters
// are typed is not checked here; that shows only in the result of joining.
bool JoinWorkspaceScreen::boxesFull() const {
    return std::all_of(m_boxes.begin(), m_boxes.end(),
                       [](const QLineEdit* box) { return box->text().trimmed().size() == kGroupLength; });
}

// Takes the zero-based index of the edited box. The fourth character in box 0 moves the focus to
// box 1; the last box has no successor and keeps it. The redraw runs on each edit, because the
// button depends on all the boxes.
void JoinWorkspaceScreen::onTyped(std::size_t box) {
    if (m_boxes[box]->text().size() == kGroupLength && box + 1 < m_boxes.size()) {
        m_boxes[box + 1]->setFocus();
    }
    render();
}

// Call after any change to the error, the loading flag or a box; the widgets do not follow these
// by themselves.
void JoinWorkspaceScreen::render() {
    m_errorBox->setVisible(m_error.has_value());
    m_errorBox->setText(m_error.value_or(QString()));
    m_join->setLoading(m_isLoading);
    m_join->setEnabled(!m_isLoading && boxesFull());
}

// Joins with the typed code. The loading flag stays set from the first await until a failure or
// the change of page, which keeps the button disabled and further calls out.
QCoro::Task<> JoinWorkspaceScreen::join() {
    if (m_isLoading) {
        co_return;
    }
    // The button is disabled in this case, so the check serves direct callers of this public
    // method.
    if (!boxesFull()) {
        m_error = m_texts.tr("ui.join_workspace_screen.veuillez_entrer_le_code_d");
        render();
        co_return;
    }
    m_isLoading = true;
    // Removes the message of an earlier attempt before the new one starts.
    m_error.reset();
    render();
    QStringList groups;
    for (const QLineEdit* box : m_boxes) {
        // Boxes holding "ab12", "cd34", "ef56" and "gh78" give the code "AB12-CD34-EF56-GH78".
        groups.append(box->text().trimmed().toUpper());
    }
    // The page may be closed during either await, so the guard is asked after each one, before any
    // member is used.
    const framework::MountedGuard guard(this);
    WorkspaceNotifier& notifier = m_ref.container().notifier(workspaceProvider);
    const QString code = groups.join(QLatin1Char('-'));
    const std::optional<QString> workspaceId = co_await notifier.joinWorkspace(code);
    if (!guard.mounted()) {
        co_return;
    }
    if (!workspaceId) {
        // The notifier returns only an empty id on failure; the reason is in its state. Without
        // one, the general message for an invalid or expired code is used.
        const WorkspaceState* state = m_ref.container().read(workspaceProvider).valueOrNull();
        const std::optional<QString> error = state != nullptr ? state->error : std::nullopt;
        m_error = error.value_or(m_texts.tr("ui.join_workspace_screen.code_invalide_ou_expire"));
        // The boxes keep their text, so this render enables the button again for another try.
        m_isLoading = false;
        render();
        co_return;
    }
    // Awaited before the vault page is created, so the selection has been made by the time that
    // page opens.
    co_await notifier.selectWorkspace(*workspaceId);
    if (!guard.mounted()) {
        co_return;
    }
    if (framework::Navigator* navigator = framework::Navigator::of(this)) {
        // Replaces this page instead of stacking on it, so going back does not lead to the used
        // code form.
        navigator->replace(m_ref.container().read(workspaceVaultPageProvider)(*workspaceId));
    }
}

} // namespace quorvantis::workspaces

#include "moc_join_workspace_screen.cpp"
