/*
 * Arranges the shared controls once, at construction, in a single column under a fixed app bar,
 * and afterwards changes only the two lines of the import zone. The column is built by form() and
 * wrapped in a scroll area, which is also what the console is told to cover. Lengths come from the
 * adaptive sizing, read while building.
 */
#include "notarisation/screens/new_notarisation_mobile_layout.h"

#include "localisation/localisation.h"
#include "notarisation/screens/anchoring_type_options.h"
#include "notarisation/screens/import_zone.h"
#include "notarisation/screens/new_notarisation_controls.h"
#include "notarisation/screens/notarisation_cost_panel.h"
#include "notarisation/screens/notarisation_cost_summary.h"
#include "notarisation/screens/notarisation_figures.h"
#include "notarisation/screens/notarisation_form_widgets.h"
#include "notarisation/screens/picked_files.h"
#include "sizing/adaptive_sizing_provider.h"
#include "state/provider_container.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace quorvantis::notarisation {

namespace {

constexpr int kSmallestLabelPixelSize = 12;

// A free function, because the base constructor needs the size before this object has members to
// ask. The scaled size is cut to a whole pixel and then held at 12 or more: 11.6 becomes 11 and is
// raised to 12, 13.9 becomes 13.
int labelPixelSize(framework::state::ProviderContainer& container) {
    return std::max(kSmallestLabelPixelSize,
                    int(container.read(framework::adaptiveSizingProvider).sp(form_widgets::kLabelPixelSize)));
}

} // namespace

NewNotarisationMobileLayout::NewNotarisationMobileLayout(framework::state::ProviderContainer& container,
                                                         const NewNotarisationLayoutInputs& inputs,
                                                         QWidget* parent)
    : NewNotarisationLayout(NewNotarisationControls::Form::mobile, container, inputs,
                            labelPixelSize(container), parent) {
    setObjectName(QStringLiteral("newNotarisationMobileLayout"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(controls().appBar());
    QScrollArea* scroll =
        form_widgets::scrollingColumn(QStringLiteral("newNotarisationMobileScroll"), form(container));
    // The stretch of 1 gives the scroll area all the height that the app bar leaves.
    page->addWidget(scroll, 1);
    controls().coverWithConsole(*scroll);
}

// Runs once, from the constructor: a widget has one parent, so a second call would pull the
// controls out of the first column.
QWidget* NewNotarisationMobileLayout::form(framework::state::ProviderContainer& container) {
    const framework::AdaptiveSizing& sizing = container.read(framework::adaptiveSizingProvider);
    const int side = int(sizing.w(20));
    const int gap = int(sizing.h(18));
    auto* form = new QWidget();
    form->setObjectName(QStringLiteral("newNotarisationMobileForm"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(side, int(sizing.h(12)), side, int(sizing.h(28)));
    column->setSpacing(0);
    column->addWidget(controls().importZone());
    column->addSpacing(gap);
    form_widgets::addField(*column, controls().titleLabel(), controls().title(), controls().titleError(),
                           gap);
    // The description has no error label, unlike the title and the password.
    form_widgets::addField(*column, controls().descriptionLabel(), controls().description(), nullptr, gap);
    // The one label made here and not by the controls, hence the same pixel size as the one passed
    // to them.
    form_widgets::addField(
        *column,
        form_widgets::fieldLabel(QStringLiteral("newNotarisationMobileAnchoringLabel"),
                                 localisation().tr("notarisation.new.anchoring_type_label"),
                                 labelPixelSize(container)),
        controls().options(), nullptr, gap);
    form_widgets::addField(*column, controls().passwordLabel(), controls().password(),
                           controls().passwordError(), int(sizing.h(24)));
    column->addWidget(controls().costPanel());
    // Takes the spare height of a tall page, so that the fields stay together at the top.
    column->addStretch();
    return form;
}

void NewNotarisationMobileLayout::renderParts(const NewNotarisationViewState& state,
                                              const NotarisationCostSummary& summary) {
    const int count = int(state.pickedFiles.size());
    if (count == 0) {
        // The empty second line clears the total of an earlier selection, which can become empty
        // through a removal in the desktop layout.
        controls().importZone()->setLines(localisation().tr("notarisation.new.select_file"), {});
        return;
    }
    // One file shows its base name, three show "3 fichiers".
    const QString named = count == 1 ? picked_files::baseFileName(state.pickedFiles.front())
                                     : QString::number(count) + QStringLiteral(" fichiers");
    controls().importZone()->setLines(
        localisation().trPositional("notarisation.new.file_selected", {named}),
        localisation().tr(
            "ui.new_notarisation_mobile_layout.taille_totale_mo",
            {{QStringLiteral("sizeMb"),
              NotarisationFigures::mebibytes(summary.totalBytes, 2, localisation().language())}}));
}

} // namespace quorvantis::notarisation

#include "moc_new_notarisation_mobile_layout.cpp"
