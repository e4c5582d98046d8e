/*
 * Follows the workspace provider and shows a ring, an error, an empty note or a drop-down,
 * depending on its latest value. All four widgets are created once and follow() only switches
 * their visibility and refills the drop-down. A user's pick goes out through the callback, and the
 * owner reports the accepted choice back through present(). That choice is remembered apart from
 * the list, so it survives reloads.
 */
#include "proofs/detail/workspace_share_chooser.h"

#include "errors/error_text_form.h"
#include "localisation/localisation.h"
#include "theme/icon_canvas.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/plain_label.h"
#include "workspaces/workspace_providers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace quorvantis::proofs {

namespace {

using framework::Palette;

// Three linked members.
QIcon workspaceIcon() {
    // The discs are placed for a square of 16 units: one at the top around x = 8 and two below,
    // equally far to its left and right.
    constexpr int side = 16;
    QPixmap pixmap = framework::iconCanvas(side);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::successGreen);
    painter.drawEllipse(QRectF(5.5, 1.5, 5, 5));
    painter.drawEllipse(QRectF(1, 9, 5, 5));
    painter.drawEllipse(QRectF(10, 9, 5, 5));
    return QIcon(pixmap);
}

// An "i" in a ring.
QPixmap infoIcon() {
    constexpr int side = 16;
    QPixmap pixmap = framework::iconCanvas(side);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Palette::mutedText, 1.4));
    // The ring spans 1.5 to 14.5 in both directions and is therefore centred on x = 8, where the
    // stroke and the dot of the "i" stand.
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    painter.drawLine(QPointF(8, 7), QPointF(8, 11.5));
    painter.drawPoint(QPointF(8, 4.8));
    return pixmap;
}

} // namespace

// The caller's localisation is kept by reference and must outlive the chooser. m_ref is the last
// member declared and so the first destroyed, before the callback and the selection that its
// watcher uses.
WorkspaceShareChooser::WorkspaceShareChooser(framework::state::ProviderContainer& container,
                                             const framework::Localisation& localisation, Chosen onChosen,
                                             QWidget* parent)
    : QWidget(parent)
    , m_localisation(localisation)
    , m_onChosen(std::move(onChosen))
    , m_loading(new framework::CircularProgressIndicator(20))
    , m_error(new framework::PlainLabel())
    , m_empty(new QWidget())
    , m_choice(new QComboBox())
    , m_ref(container) {
    setObjectName(QStringLiteral("workspaceShareChooser"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_loading->setObjectName(QStringLiteral("workspaceShareChooserLoading"));
    m_loading->setColor(Palette::successGreen);
    column->addWidget(m_loading, 0, Qt::AlignLeft);
    m_error->setObjectName(QStringLiteral("workspaceShareChooserError"));
    m_error->setWordWrap(true);
    m_error->setFont(framework::TextStyles::caption());
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::draftRed.name()));
    column->addWidget(m_error);

    m_empty->setObjectName(QStringLiteral("workspaceShareChooserEmpty"));
    m_empty->setAttribute(Qt::WA_StyledBackground);
    m_empty->setStyleSheet(
        QStringLiteral("#workspaceShareChooserEmpty { background: %1; border-radius: 8px; }")
            .arg(Palette::paper.name()));
    auto* note = new QHBoxLayout(m_empty);
    note->setContentsMargins(10, 8, 10, 8);
    note->setSpacing(8);
    auto* icon = new QLabel();
    icon->setPixmap(infoIcon());
    note->addWidget(icon, 0, Qt::AlignTop);
    auto* noteText = new framework::PlainLabel(
        localisation.tr("ui.notarisation_bundle_detail.aucun_workspace_disponible_creez_un"));
    noteText->setObjectName(QStringLiteral("workspaceShareChooserEmptyText"));
    noteText->setWordWrap(true);
    noteText->setFont(framework::TextStyles::caption());
    noteText->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    note->addWidget(noteText, 1);
    column->addWidget(m_empty);

    m_choice->setObjectName(QStringLiteral("workspaceShareChooserChoice"));
    m_choice->setPlaceholderText(localisation.tr("ui.notarisation_bundle_detail.selectionner_un_workspace"));
    m_choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With the size policy above, the width follows from twelve characters plus the icon, so a
    // long workspace name does not widen the sheet.
    m_choice->setMinimumContentsLength(12);
    // The activated signal comes only from the user, not from setCurrentIndex(), so present()
    // cannot trigger the callback. The pick is not stored in m_selected here; without a present()
    // call from the owner, the next refill returns to the earlier choice.
    connect(m_choice, &QComboBox::activated, this,
            [this](int index) { m_onChosen(m_choice->itemData(index).toString()); });
    column->addWidget(m_choice);

    // Comes last because follow() uses every widget created above.
    m_ref.watch(
        workspaces::workspaceProvider,
        [this](const framework::state::AsyncValue<workspaces::WorkspaceState>& value) { follow(value); });
}

// Each widget is shown from its own flag, so the ring or an error can stand beside a list if the
// value reports both.
void WorkspaceShareChooser::follow(const framework::state::AsyncValue<workspaces::WorkspaceState>& value) {
    m_loading->setVisible(value.isLoading());
    m_error->setVisible(value.hasError());
    if (value.hasError()) {
        QString text;
        // An exception pointer can only be read by throwing it again, hence the local try block.
        try {
            std::rethrow_exception(value.error());
        } catch (const std::exception& error) {
            text = framework::errorTextForm(error);
        }
        m_error->setText(
            m_localisation.tr("ui.notarisation_bundle_detail.erreur_2", {{QStringLiteral("err"), text}}));
    }
    const workspaces::WorkspaceState* state = value.hasData() ? value.valueOrNull() : nullptr;
    m_empty->setVisible(state != nullptr && state->workspaces.empty());
    m_choice->setVisible(state != nullptr && !state->workspaces.empty());
    const QSignalBlocker quiet(m_choice);
    m_choice->clear();
    // Without data the drop-down stays empty, but m_selected is kept for the next list.
    if (state == nullptr) {
        return;
    }
    // The id travels as item data, which both the callback and findData() work with. A workspace
    // without a decrypted name gets a generic label, so several entries can look alike and only
    // the id tells them apart.
    for (const workspaces::WorkspaceModel& workspace : state->workspaces) {
        m_choice->addItem(
            workspaceIcon(),
            workspace.decryptedName.value_or(m_localisation.tr("ui.workspace_model.workspace_chiffre")),
            workspace.id);
    }
    // Clearing the list dropped the current index, so the remembered choice is applied again.
    present(m_selected);
}

// Can be called before the list has loaded, since the id is stored and applied after the next
// refill. With entries a, b and c, the choice b gives index 1. If b is missing, findData() returns
// -1 and the placeholder shows, while b stays remembered in case it comes back.
void WorkspaceShareChooser::present(const std::optional<QString>& selectedWorkspaceId) {
    m_selected = selectedWorkspaceId;
    const QSignalBlocker quiet(m_choice);
    m_choice->setCurrentIndex(m_selected ? m_choice->findData(*m_selected) : -1);
}

} // namespace quorvantis::proofs

#include "moc_workspace_share_chooser.cpp"
