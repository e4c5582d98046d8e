/*
 * Builds the edit form once in the constructor and afterwards only copies state into it. Control
 * runs in a circle: a tap calls the detail or its updateState, the detail changes its state and
 * calls render(), and render() shows the result in the same widgets. Title and description stay
 * outside that circle, since their text lives in the detail's text controllers, which the save
 * reads directly. The detail must therefore have its controllers and localisation ready before it
 * creates this tab, and the folder row stays blank until the first render().
 */
#include "proofs/detail/manage_tab.h"

#include "localisation/localisation.h"
#include "notarisation/models/folder_color.h"
#include "proofs/detail/detail_folder_lookup.h"
#include "proofs/detail/notarisation_bundle_detail.h"
#include "proofs/detail/workspace_share_chooser.h"
#include "proofs/folders/folder_glyphs.h"
#include "tasks/start_detached.h"
#include "theme/icon_canvas.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/plain_label.h"
#include "widgets/tappable_card.h"
#include "widgets/text_controller.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace quorvantis::proofs {

namespace {

using framework::Palette;

framework::PlainLabel* heading(const QString& text) {
    auto* label = new framework::PlainLabel(text);
    QFont bold = framework::TextStyles::label();
    bold.setBold(true);
    label->setFont(bold);
    label->setWordWrap(true);
    return label;
}

QFrame* divider() {
    auto* line = new QFrame();
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::lightBorder.name()));
    return line;
}

// Draws the glyph at run time, so any folder colour works without an image of its own. The root
// flag picks a different glyph and leaves the colour as given. The painter is declared after the
// pixmap and so ends before it.
QPixmap folderIcon(const QColor& colour, bool root) {
    constexpr int side = 26;
    QPixmap pixmap = framework::iconCanvas(side);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFolderGlyph(painter, QRectF(0, 0, side, side), colour,
                     root ? FolderGlyph::root : FolderGlyph::folder);
    return pixmap;
}

} // namespace

ManageTab::ManageTab(NotarisationBundleDetail& detail, QWidget* parent)
    : QWidget(parent)
    , m_detail(detail) {
    setObjectName(QStringLiteral("bundleDetailManageTab"));
    const framework::Localisation& localisation = detail.localisation();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 4, 2, 8);
    column->setSpacing(8);

    column->addWidget(heading(localisation.tr("ui.notarisation_bundle_detail.titre")));
    auto* title = new QLineEdit();
    title->setObjectName(QStringLiteral("bundleDetailTitleField"));
    // Attaching binds the line edit to the detail's controller, which already holds the record's
    // title. No signal handler is needed here, because the save takes the text from that
    // controller.
    detail.titleField().attach(*title);
    column->addWidget(title);
    column->addWidget(heading(localisation.tr("ui.notarisation_bundle_detail.description")));
    auto* description = new QPlainTextEdit();
    description->setObjectName(QStringLiteral("bundleDetailDescriptionField"));
    description->setProperty("kind", QStringLiteral("field"));
    // Room for two lines of text plus 28 px for frame and padding: with a line spacing of 16 px
    // the field is 2 * 16 + 28 = 60 px high.
    description->setFixedHeight(2 * description->fontMetrics().lineSpacing() + 28);
    detail.descriptionField().attach(*description);
    column->addWidget(description);
    column->addWidget(heading(localisation.tr("ui.notarisation_bundle_detail.emplacement_du_dossier_cible")));
    // folderRow() also creates the icon, name and path labels that render() writes to without a
    // null check, so it has to run before the first render.
    column->addWidget(folderRow());

    column->addSpacing(4);
    column->addWidget(divider());
    column->addWidget(
        heading(localisation.tr("ui.notarisation_bundle_detail.partager_dans_un_espace_collaboratif")));
    auto* secured = new framework::PlainLabel(
        localisation.tr("ui.notarisation_bundle_detail.chiffrement_de_bout_en_bout"));
    secured->setFont(framework::TextStyles::caption());
    secured->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    column->addWidget(secured);
    // A choice goes into the detail's state instead of being kept here. updateState redraws before
    // it returns, so present() is called on this same chooser while its callback is still running.
    // That is also why the inner lambda can take workspaceId by reference.
    m_chooser =
        new WorkspaceShareChooser(detail.container(), localisation, [this](const QString& workspaceId) {
            m_detail.updateState([&](BundleDetailState& state) { state.selectedWorkspaceId = workspaceId; });
        });
    column->addWidget(m_chooser);

    column->addSpacing(4);
    column->addWidget(divider());
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    m_delete = new framework::AppButton(QStringLiteral("bundleDetailDelete"),
                                        localisation.tr("ui.notarisation_bundle_detail.supprimer"),
                                        framework::AppButton::Kind::outlined);
    // Qt style sheets write the :: of a namespaced class as --, so the selector must change along
    // with the class's namespace. Naming the class also keeps the border off other kinds of widget
    // inside the button.
    m_delete->setStyleSheet(
        QStringLiteral("quorvantis--framework--AppButton { color: %1; border: 1px solid %1; }")
            .arg(Palette::deleteRed.name()));
    m_delete->setCursor(Qt::PointingHandCursor);
    // The click handler cannot await, so the deletion runs detached and reports its own outcome
    // through the detail's messages. Asking for confirmation is part of that coroutine too.
    connect(m_delete, &QPushButton::clicked, this,
            [this] { framework::startDetached(m_detail.deleteFromVault()); });
    buttons->addWidget(m_delete, 1);
    m_save = new framework::AppButton(QStringLiteral("bundleDetailSave"),
                                      localisation.tr("ui.notarisation_bundle_detail.enregistrer"));
    m_save->setStyleSheet(QStringLiteral("quorvantis--framework--AppButton { background: %1; color: %2; }")
                              .arg(Palette::ink.name(), Palette::white.name()));
    m_save->setCursor(Qt::PointingHandCursor);
    // The spinner is a child of the button but in no layout, so it is placed by hand below and
    // does not move the button's text.
    m_saving = new framework::CircularProgressIndicator(16, m_save);
    m_saving->setObjectName(QStringLiteral("bundleDetailSaveProgress"));
    m_saving->setColor(Palette::white);
    // Without this, a click landing on the spinner would go to the spinner and not to the button
    // beneath it.
    m_saving->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_saving->move(12, 10);
    m_saving->hide();
    connect(m_save, &QPushButton::clicked, this,
            [this] { framework::startDetached(m_detail.saveBundleEdits()); });
    buttons->addWidget(m_save, 1);
    column->addLayout(buttons);
    column->addStretch(1);
}

// Builds the tappable row and fills in the three folder label members as a side effect; their
// content comes from render(). The row has no parent yet when it is returned, so the caller must
// put it into a layout, which then gives it its owner.
QWidget* ManageTab::folderRow() {
    auto* row = new framework::TappableCard(QStringLiteral("bundleDetailFolderRow"));
    row->setCursor(Qt::PointingHandCursor);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(10);
    m_folderIcon = new QLabel();
    m_folderIcon->setObjectName(QStringLiteral("bundleDetailFolderIcon"));
    line->addWidget(m_folderIcon, 0, Qt::AlignVCenter);
    auto* names = new QVBoxLayout();
    names->setSpacing(2);
    m_folderName = heading(QString());
    m_folderName->setObjectName(QStringLiteral("bundleDetailFolderName"));
    names->addWidget(m_folderName);
    m_folderPath = new framework::PlainLabel();
    m_folderPath->setObjectName(QStringLiteral("bundleDetailFolderPath"));
    m_folderPath->setFont(framework::TextStyles::caption());
    m_folderPath->setWordWrap(true);
    // Caps a long wrapped path at two lines: with a line spacing of 14 px the limit is 2 * 14 + 2
    // = 30 px. The font has to be set first, since the limit is computed from its metrics.
    m_folderPath->setMaximumHeight(2 * m_folderPath->fontMetrics().lineSpacing() + 2);
    m_folderPath->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    names->addWidget(m_folderPath);
    line->addLayout(names, 1);
    auto* chevron = new framework::PlainLabel(QStringLiteral("›"));
    chevron->setFont(framework::TextStyles::title());
    chevron->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    line->addWidget(chevron, 0, Qt::AlignVCenter);
    connect(row, &framework::TappableCard::tapped, this,
            [this] { framework::startDetached(m_detail.chooseFolder()); });
    return row;
}

// Brings the widgets in line with the detail's state and changes no state itself, so it can run
// after any update. The two text fields are left alone, which lets a redraw happen while the user
// is typing without losing text or cursor.
void ManageTab::render() {
    const framework::Localisation& localisation = m_detail.localisation();
    const BundleDetailState& state = m_detail.state();
    // No folder id means the root: it gets the root glyph and its path line is hidden, while the
    // name is still looked up and shown.
    const std::optional<QString>& folder = state.selectedFolderId;
    const QString colour = folderColorOf(m_detail.folders(), folder);
    m_folderIcon->setPixmap(folderIcon(notarisation::parseFolderColor(colour), !folder.has_value()));
    m_folderIcon->setProperty("colour", colour);
    m_folderName->setText(folderNameOf(localisation, m_detail.folders(), folder));
    m_folderPath->setVisible(folder.has_value());
    m_folderPath->setText(folderPathOf(localisation, m_detail.folders(), folder));
    m_chooser->present(state.selectedWorkspaceId);
    // Both buttons are locked during a save, matching the isSaving checks at the start of
    // saveBundleEdits() and deleteFromVault().
    m_delete->setEnabled(!state.isSaving);
    m_save->setEnabled(!state.isSaving);
    m_save->setText(localisation.tr(state.isSaving ? "ui.notarisation_bundle_detail.enregistrement"
                                                   : "ui.notarisation_bundle_detail.enregistrer"));
    m_saving->setVisible(state.isSaving);
}

} // namespace quorvantis::proofs

#include "moc_manage_tab.cpp"
