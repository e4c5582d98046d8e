/*
 * Arranges the shared controls in two columns, the form and the dark settings panel, and adds its
 * own list of picked files and storage box. The constructor builds the tree once; afterwards
 * renderParts refreshes texts, visibility and file rows from the view state and the cost summary.
 * File rows are the only widgets made later, when the list of paths changes. renderFiles finds
 * their labels and buttons again by object names that end in the row's index, so those names must
 * stay the same there and in fileRow.
 */
#include "notarisation/screens/new_notarisation_desktop_layout.h"

#include "localisation/localisation.h"
#include "notarisation/screens/anchoring_type_options.h"
#include "notarisation/screens/import_zone.h"
#include "notarisation/screens/new_notarisation_controls.h"
#include "notarisation/screens/notarisation_cost_panel.h"
#include "notarisation/screens/notarisation_cost_summary.h"
#include "notarisation/screens/notarisation_figures.h"
#include "notarisation/screens/notarisation_form_widgets.h"
#include "notarisation/screens/picked_files.h"
#include "state/provider_container.h"
#include "theme/icon_canvas.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/elided_label.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::notarisation {

namespace {

using framework::Palette;

// The progress bar takes whole numbers, so a fraction is shown in thousandths: 0.1234 becomes step
// 123.
constexpr int kQuotaSteps = 1000;
constexpr int kFieldGap = 16;

// Prepares only the antialiasing, so each draw function sets its own pen. The functions below keep
// their points between 0 and side.
QPixmap glyph(int side, const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap = framework::iconCanvas(side);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return pixmap;
}

QPixmap documentGlyph() {
    return glyph(20, [](QPainter& painter) {
        painter.setPen(QPen(Palette::gold, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolygon(QPolygonF(
            {QPointF(5, 2.5), QPointF(12, 2.5), QPointF(16, 6.5), QPointF(16, 17.5), QPointF(5, 17.5)}));
        painter.drawLine(QPointF(8, 10), QPointF(13, 10));
        painter.drawLine(QPointF(8, 13.5), QPointF(13, 13.5));
    });
}

QIcon removeIcon() {
    return QIcon(glyph(18, [](QPainter& painter) {
        painter.setPen(QPen(Palette::draftRed, 1.8, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(5, 5), QPointF(13, 13));
        painter.drawLine(QPointF(13, 5), QPointF(5, 13));
    }));
}

QPixmap trendGlyph() {
    return glyph(16, [](QPainter& painter) {
        painter.setPen(QPen(Palette::gold, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(
            QPolygonF({QPointF(2, 12), QPointF(6.5, 7.5), QPointF(9.5, 10), QPointF(14, 4.5)}));
        // The head's corner is the end point of the line above, (14, 4.5); the two must move
        // together.
        painter.drawPolyline(QPolygonF({QPointF(10.5, 4.5), QPointF(14, 4.5), QPointF(14, 8)}));
    });
}

// The caller gives the colour, so this serves the light form as well as the dark panel.
// QColor::name() writes #rrggbb, so an alpha value would be lost. Wrapping is on by default and
// has to be turned off for a text that must stay on one line.
QLabel* darkText(const QString& objectName, const QString& text, const QFont& font, const QColor& colour) {
    auto* label = new framework::PlainLabel(text);
    label->setObjectName(objectName);
    label->setFont(font);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    return label;
}

} // namespace

// The base class comes first, which is why controls() and localisation() can be used throughout
// the body. inputs is a const reference, so the remove operation is still there to copy after the
// base has been given the inputs.
NewNotarisationDesktopLayout::NewNotarisationDesktopLayout(framework::state::ProviderContainer& container,
                                                           const NewNotarisationLayoutInputs& inputs,
                                                           QWidget* parent)
    : NewNotarisationLayout(NewNotarisationControls::Form::desktop, container, inputs,
                            form_widgets::kLabelPixelSize, parent)
    , m_removeFile(inputs.onRemoveFile) {
    setObjectName(QStringLiteral("newNotarisationDesktopLayout"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(controls().appBar());
    // The body is a widget of its own, apart from the title bar, so that the console can be given
    // exactly this area.
    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("newNotarisationDesktopBody"));
    auto* columns = new QHBoxLayout(body);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    // The stretches 6 and 4 share the width: of 1000 pixels the form gets about 600 and the
    // settings 400, as long as the minimum sizes allow it.
    columns->addWidget(
        form_widgets::scrollingColumn(QStringLiteral("newNotarisationDesktopFormScroll"), formColumn()), 6);
    columns->addWidget(settingsColumn(), 4);
    // The stretch gives the body all the height the title bar leaves.
    page->addWidget(body, 1);
    // Covers the body only, so the title bar stays in view during a run. It comes last because the
    // area must exist first, and it must be done before the first render.
    controls().coverWithConsole(*body);
}

QWidget* NewNotarisationDesktopLayout::formColumn() {
    auto* form = new QWidget();
    form->setObjectName(QStringLiteral("newNotarisationDesktopForm"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(40, 28, 40, 40);
    // Gaps are set one by one below; an automatic spacing would be added to each of them.
    column->setSpacing(0);

    QFont heading = framework::TextStyles::title();
    heading.setPixelSize(18);
    column->addWidget(
        darkText(QStringLiteral("newNotarisationDesktopImportHeading"),
                 localisation().tr("ui.new_notarisation_desktop_layout.selection_et_import_de_documents"),
                 heading, Palette::ink));
    column->addSpacing(14);
    // A minimum rather than a fixed height, so the zone can grow when its lines wrap.
    controls().importZone()->setMinimumHeight(170);
    column->addWidget(controls().importZone());

    column->addSpacing(18);
    // Created empty: the text carries the number of files, which renderFiles fills in.
    m_filesHeading = darkText(QStringLiteral("newNotarisationDesktopFilesHeading"), {},
                              framework::TextStyles::label(), Palette::ink);
    column->addWidget(m_filesHeading);
    // The rows have a widget of their own so that the list can be hidden as a whole, together with
    // the margins of 8 above and 10 below it.
    auto* rows = new QWidget();
    rows->setObjectName(QStringLiteral("newNotarisationDesktopFileRows"));
    m_fileRows = new QVBoxLayout(rows);
    m_fileRows->setContentsMargins(0, 8, 0, 10);
    m_fileRows->setSpacing(6);
    column->addWidget(rows);

    form_widgets::addField(*column, controls().titleLabel(), controls().title(), controls().titleError(),
                           kFieldGap);
    // The description gets no message label, since validateForm sets no rule for it.
    form_widgets::addField(*column, controls().descriptionLabel(), controls().description(), nullptr,
                           kFieldGap);
    // The last field needs no gap after it; the column's bottom margin follows.
    form_widgets::addField(*column, controls().passwordLabel(), controls().password(),
                           controls().passwordError(), 0);
    // Takes the spare height, so the fields stay together at the top in a tall window.
    column->addStretch();
    return form;
}

QWidget* NewNotarisationDesktopLayout::settingsColumn() {
    auto* panel = new QFrame();
    panel->setObjectName(QStringLiteral("newNotarisationDesktopSettings"));
    // The selector names this frame alone. A bare background rule would also reach the widgets
    // inside it.
    panel->setStyleSheet(QStringLiteral("#newNotarisationDesktopSettings { background: %1; }")
                             .arg(Palette::darkColumn.name()));
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(0);
    QFont heading = framework::TextStyles::title();
    heading.setPixelSize(18);
    column->addWidget(darkText(QStringLiteral("newNotarisationDesktopSettingsHeading"),
                               localisation().tr("ui.new_notarisation_desktop_layout.parametres_d_ancrage"),
                               heading, Palette::white));
    column->addSpacing(16);
    column->addWidget(darkText(QStringLiteral("newNotarisationDesktopAnchoringLabel"),
                               localisation().tr("notarisation.new.anchoring_type_label"),
                               framework::TextStyles::label(), Palette::sidebarMutedText));
    column->addSpacing(8);
    column->addWidget(controls().options());
    column->addWidget(storageBox());
    // The stretch pushes the cost panel to the bottom when there is room. When there is none it
    // shrinks to nothing, and the fixed 20 pixels still keep the panel apart from what is above.
    column->addStretch(1);
    column->addSpacing(20);
    column->addWidget(controls().costPanel());

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // The scroll area lies inside the panel, so the dark background stays in place while the
    // content moves.
    layout->addWidget(
        form_widgets::scrollingColumn(QStringLiteral("newNotarisationDesktopSettingsScroll"), content));
    return panel;
}

QWidget* NewNotarisationDesktopLayout::storageBox() {
    m_storage = new QWidget();
    m_storage->setObjectName(QStringLiteral("newNotarisationDesktopStorage"));
    auto* storage = new QVBoxLayout(m_storage);
    // The gap of 22 above the box belongs to the widget that renderStorage hides, so it disappears
    // with the box and leaves no hole under the anchoring choice.
    storage->setContentsMargins(0, 22, 0, 0);
    storage->setSpacing(8);
    storage->addWidget(
        darkText(QStringLiteral("newNotarisationDesktopStorageLabel"),
                 localisation().tr("ui.new_notarisation_desktop_layout.espace_de_stockage_coffre_fort"),
                 framework::TextStyles::label(), Palette::sidebarMutedText));
    auto* box = new QFrame();
    box->setObjectName(QStringLiteral("newNotarisationDesktopStorageBox"));
    box->setStyleSheet(
        QStringLiteral("#newNotarisationDesktopStorageBox { background: %1; border: 1px solid %2;"
                       " border-radius: 12px; }")
            .arg(Palette::darkPanel.name(), Palette::darkPanelBorder.name()));
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(14, 12, 14, 14);
    boxColumn->setSpacing(10);
    auto* quotaRow = new QHBoxLayout();
    quotaRow->addWidget(darkText(QStringLiteral("newNotarisationDesktopQuotaLabel"),
                                 localisation().tr("ui.new_notarisation_desktop_layout.quota_utilise"),
                                 framework::TextStyles::caption(), Palette::sidebarMutedText),
                        1);
    m_quota = darkText(QStringLiteral("newNotarisationDesktopQuota"), {}, framework::TextStyles::label(),
                       Palette::white);
    // The caption beside it takes all the stretch, so with wrapping on this figure could be
    // squeezed onto two lines.
    m_quota->setWordWrap(false);
    quotaRow->addWidget(m_quota);
    boxColumn->addLayout(quotaRow);
    m_quotaBar = new QProgressBar();
    m_quotaBar->setObjectName(QStringLiteral("newNotarisationDesktopQuotaBar"));
    m_quotaBar->setRange(0, kQuotaSteps);
    // The figure above already gives the amount in words.
    m_quotaBar->setTextVisible(false);
    // Twice the radius of 3 in the style below, which makes the ends fully round; change both
    // together.
    m_quotaBar->setFixedHeight(6);
    m_quotaBar->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                       " QProgressBar::chunk { background: %2; border-radius: 3px; }")
            .arg(Palette::darkPanelBorder.name(), Palette::gold.name()));
    boxColumn->addWidget(m_quotaBar);
    // Icon and text share one widget so that renderStorage can show or hide them in one call.
    m_projection = new QWidget();
    auto* projection = new QHBoxLayout(m_projection);
    projection->setContentsMargins(0, 0, 0, 0);
    projection->setSpacing(6);
    auto* trend = new QLabel();
    trend->setPixmap(trendGlyph());
    projection->addWidget(trend);
    m_projectionText = darkText(QStringLiteral("newNotarisationDesktopProjection"), {},
                                framework::TextStyles::caption(), Palette::gold);
    projection->addWidget(m_projectionText, 1);
    boxColumn->addWidget(m_projection);
    storage->addWidget(box);
    return m_storage;
}

void NewNotarisationDesktopLayout::renderParts(const NewNotarisationViewState& state,
                                               const NotarisationCostSummary& summary) {
    const int count = int(state.pickedFiles.size());
    // With files the first line gives their number, otherwise it invites a click; the second line
    // is the same in both cases. The name "length" stands for a placeholder in the translated
    // text, so it cannot be renamed here alone.
    controls().importZone()->setLines(
        count > 0
            ? localisation().tr("ui.new_notarisation_desktop_layout.fichier_s_importe_s",
                                {{QStringLiteral("length"), QString::number(count)}})
            : localisation().tr("ui.new_notarisation_desktop_layout.cliquez_pour_importer_vos_fichiers"),
        localisation().tr("ui.new_notarisation_desktop_layout.formats_acceptes_pdf_docx_images"));
    renderFiles(state);
    renderStorage(state, summary);
}

// The texts and the bar are set even when the box or the projection is hidden, so nothing stale
// appears when it is shown again.
void NewNotarisationDesktopLayout::renderStorage(const NewNotarisationViewState& state,
                                                 const NotarisationCostSummary& summary) {
    m_storage->setVisible(summary.billingAvailable);
    m_quota->setText(summary.quotaText(localisation()));
    // QProgressBar ignores a value outside its range, so without the clamp a use of 1.2 would
    // leave the bar at its former position instead of full. The cast cuts off the rest: 0.4567
    // becomes 456.
    m_quotaBar->setValue(int(std::clamp(summary.usedFraction, 0.0, 1.0) * kQuotaSteps));
    // A projection needs at least one file and the full archive; with another anchoring type the
    // line is hidden.
    m_projection->setVisible(summary.anyFile && state.anchoringType == AnchoringType::fullArchive);
    // Not clamped, unlike the bar: a fraction of 0.375 is given as 37.5 and one of 1.2 as 120, so
    // an overrun can be read here.
    m_projectionText->setText(localisation().tr(
        "ui.new_notarisation_desktop_layout.projete_apres_ancrage",
        {{QStringLiteral("toStringAsFixed"),
          NotarisationFigures::fixed(summary.projectedFraction * 100, 1, localisation().language())}}));
}

// Works in two steps: the rows are rebuilt only when the list of paths differs from the one last
// shown, then the sizes and buttons of all rows are refreshed at every call.
void NewNotarisationDesktopLayout::renderFiles(const NewNotarisationViewState& state) {
    const int count = int(state.pickedFiles.size());
    m_filesHeading->setVisible(count > 0);
    // The parent widget of this layout is the rows container made in formColumn.
    m_fileRows->parentWidget()->setVisible(count > 0);
    m_filesHeading->setText(
        localisation().tr("ui.new_notarisation_desktop_layout.fichiers_inclus_dans_l_ancrage",
                          {{QStringLiteral("length"), QString::number(count)}}));
    // A redraw that changes only the progress keeps the existing rows. Any change in the list
    // rebuilds them all, because each row holds its index: when the first of three files goes, the
    // former row 1 must become row 0.
    if (m_rowsShown != state.pickedFiles) {
        // takeAt returns null once the layout is empty, which ends the loop. A layout item does
        // not own its widget, so both are deleted. The old rows have to be gone before new ones
        // take the same names, or findChild below could return an old label.
        while (QLayoutItem* item = m_fileRows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (int index = 0; index < count; ++index) {
            m_fileRows->addWidget(fileRow(index, state.pickedFiles[index]));
        }
        m_rowsShown = state.pickedFiles;
    }
    // Lengths are read again at every redraw: a file may have changed or gone since it was picked.
    for (int index = 0; index < count; ++index) {
        // A length that cannot be read counts as 0, so a missing file keeps its row.
        const qint64 length = picked_files::currentLength(state.pickedFiles[index]).value_or(0);
        // The result is used without a null test. That relies on the rebuild above, which leaves
        // one row for each index below count.
        findChild<QLabel*>(QStringLiteral("newNotarisationDesktopFileSize%1").arg(index))
            ->setText(
                localisation().tr("ui.new_notarisation_desktop_layout.mo",
                                  {{QStringLiteral("size"),
                                    NotarisationFigures::mebibytes(length, 2, localisation().language())}}));
        // This keeps files from being removed during a run, as the click handler in fileRow does
        // not look at the state.
        findChild<QToolButton*>(QStringLiteral("newNotarisationDesktopRemoveFile%1").arg(index))
            ->setEnabled(!state.isProcessing);
    }
}

// The index is the file's position in the picked list. It goes into the object names and the click
// handler, so a row is right only for the list it was built from.
QWidget* NewNotarisationDesktopLayout::fileRow(int index, const QString& path) {
    auto* row = new QFrame();
    row->setObjectName(QStringLiteral("newNotarisationDesktopFileRow%1").arg(index));
    // The row's own name serves as the selector, which keeps the border off the labels inside.
    row->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 10px; }")
                           .arg(row->objectName(), Palette::white.name(), Palette::lightBorder.name()));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 8, 8, 8);
    line->setSpacing(10);
    auto* icon = new QLabel();
    icon->setPixmap(documentGlyph());
    line->addWidget(icon);
    auto* name = new framework::ElidedLabel(picked_files::baseFileName(path));
    name->setObjectName(QStringLiteral("newNotarisationDesktopFileName%1").arg(index));
    name->setFont(framework::TextStyles::body());
    // The row shows only the base name, possibly shortened, so the tooltip is where two files of
    // the same name in different folders can be told apart.
    name->setToolTip(path);
    line->addWidget(name, 1);
    // Left empty here; renderFiles writes the size right after the rows are built.
    auto* size = new framework::PlainLabel();
    size->setObjectName(QStringLiteral("newNotarisationDesktopFileSize%1").arg(index));
    size->setFont(framework::TextStyles::caption());
    size->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    line->addWidget(size);
    auto* remove = new QToolButton();
    remove->setObjectName(QStringLiteral("newNotarisationDesktopRemoveFile%1").arg(index));
    remove->setIcon(removeIcon());
    remove->setAutoRaise(true);
    remove->setCursor(Qt::PointingHandCursor);
    // The index is captured by value and names the position, not the path, so a path that is in
    // the list twice loses only the entry that was clicked.
    connect(remove, &QToolButton::clicked, this, [this, index] { m_removeFile(index); });
    line->addWidget(remove);
    return row;
}

} // namespace quorvantis::notarisation

#include "moc_new_notarisation_desktop_layout.cpp"
