/*
 * Builds the sheet's content around m_state, a working copy of the account's four terms. Each
 * slider writes its new value into that copy, and showValues then rewrites the texts from it, so
 * the texts show what the apply button would hand over. The constructor depends on its order:
 * m_state is filled first, the rows are built from it, and the texts are written once all the rows
 * exist. Nothing leaves the dialog until apply is clicked.
 */
#include "dashboards/admin/plan_adjustment_dialog.h"

#include "dashboards/admin/admin_text.h"
#include "format/decimal_text.h"
#include "localisation/localisation.h"
#include "navigation/bottom_sheet.h"
#include "navigation/sheet_drag_handle.h"
#include "theme/palette.h"
#include "widgets/step_slider.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvantis::dashboards {

namespace {

using framework::DecimalText;
using framework::Palette;

// The fixed part of one row: name goes into the object names of its widgets, labelKey is
// translated for its label, and minimum, maximum and divisions are passed to the StepSlider. The
// text colour is for the value, the slider colour for the control.
struct SliderSpec {
    const char* name;
    const char* labelKey;
    double minimum;
    double maximum;
    int divisions;
    QColor text;
    QColor slider;
};

// The position in this table ties the code together: index i is also the entry in the values array
// and the case in the switch of sliderRow, the slot in m_sliders and m_values, and the text
// showValues writes. Moving or adding a row means changing all of these, and the loop's count of
// 4. The storage limits are in megabytes.
const SliderSpec kSliders[] = {
    {"Balance", "ui.admin_dashboard_screen.solde_de_credits_actuel", 0, 1000, 100, Palette::gold,
     Palette::ink},
    {"MonthlyQuota", "ui.admin_dashboard_screen.allocation_mensuelle_recurrente", 0, 500, 50,
     Palette::adminBlue, Palette::adminBlue},
    {"Price", "ui.admin_dashboard_screen.tarif_mensuel_negocie", 0, 500, 100, Palette::successGreen,
     Palette::successGreen},
    {"StorageLimit", "ui.admin_dashboard_screen.quota_de_stockage_cloud", 50, 50000, 100, Palette::adminCoral,
     Palette::adminCoral},
};

// The button comes back without a parent; the layout it is added to gives it one. The filled style
// marks the main action, the outlined one the way out.
QPushButton* sheetButton(const QString& objectName, const QString& text, bool filled) {
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(48);
    button->setStyleSheet(
        filled ? QStringLiteral("QPushButton { background: %1; color: %2; font-weight: bold; border: none; "
                                "border-radius: 20px; padding: 0 16px; }")
                     .arg(Palette::ink.name(), Palette::white.name())
               : QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2; "
                                "border-radius: 20px; padding: 0 16px; }")
                     .arg(Palette::adminDarkGrey.name(), Palette::hubBorder.name()));
    return button;
}

} // namespace

// The account's terms are copied, in the field order of PlanAdjustment, so account need not
// outlive the constructor. The localisation is kept by reference and must outlive the dialog,
// because each slider move translates texts again.
PlanAdjustmentDialog::PlanAdjustmentDialog(const framework::Localisation& localisation,
                                           const AdminAccount& account, OnApply onApply, QWidget* parent)
    : QWidget(parent)
    , m_localisation(localisation)
    , m_onApply(std::move(onApply))
    , m_state{account.creditBalance, account.monthlyCreditsQuota, account.customPriceEur,
              account.storageLimitMb} {
    setObjectName(QStringLiteral("planAdjustmentDialog"));
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("planAdjustmentScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget();
    m_content->setObjectName(QStringLiteral("planAdjustmentContent"));
    m_content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(24, 0, 24, 30);
    column->setSpacing(12);
    auto* handle = new framework::SheetDragHandle(QStringLiteral("planAdjustmentDragHandle"),
                                                  localisation.tr("ui.admin_dashboard_screen.annuler"));
    handle->setGrip(80, Palette::adminSheetHandle);
    column->addWidget(handle);
    QLabel* title = AdminText::label(QStringLiteral("planAdjustmentTitle"),
                                     localisation.tr("ui.admin_dashboard_screen.ajustement_des_formules"), 22,
                                     QFont::Bold, Palette::ink);
    title->setWordWrap(true);
    column->addWidget(title);
    column->addWidget(AdminText::label(QStringLiteral("planAdjustmentEmail"), account.email, 14,
                                       QFont::DemiBold, Palette::adminDarkGrey));
    auto* divider = new QFrame();
    divider->setObjectName(QStringLiteral("planAdjustmentDivider"));
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(Palette::hubBorder.name()));
    column->addWidget(divider);
    // Each row reads its starting value from m_state and stores its value label in m_values, which
    // showValues needs.
    for (int i = 0; i < 4; ++i) {
        column->addWidget(sliderRow(i));
    }
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    QPushButton* cancel = sheetButton(QStringLiteral("planAdjustmentCancel"),
                                      localisation.tr("ui.admin_dashboard_screen.annuler"), false);
    QPushButton* apply = sheetButton(QStringLiteral("planAdjustmentApply"),
                                     localisation.tr("ui.admin_dashboard_screen.appliquer"), true);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(apply, 1);
    column->addSpacing(8);
    column->addLayout(buttons);
    scroll->setWidget(m_content);
    AdminText::seeThrough(*scroll);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    connect(cancel, &QPushButton::clicked, this, [this] { framework::BottomSheet::closeEnclosing(*this); });
    connect(apply, &QPushButton::clicked, this, [this] {
        // Closing the sheet can destroy this dialog, and m_state, m_onApply and this lambda's
        // captures with it. Both are therefore copied to locals first, and nothing after
        // closeEnclosing touches a member. The callback runs once the close has been asked for; an
        // empty one is skipped, and the sheet still closes.
        const PlanAdjustment values = m_state;
        const OnApply onApply = m_onApply;
        framework::BottomSheet::closeEnclosing(*this);
        if (onApply) {
            onApply(values);
        }
    });
    // The value labels were created empty, and the sliders got their starting values before they
    // were connected, so the first texts have to be written here.
    showValues();
}

// Builds the row for index, which must be 0 to 3 as it is used unchecked in the table and both
// arrays. The row has no parent until the caller adds it to a layout.
QWidget* PlanAdjustmentDialog::sliderRow(int index) {
    const SliderSpec& spec = kSliders[index];
    const QString name = QStringLiteral("planAdjustment") + QLatin1String(spec.name);
    auto* row = new QWidget();
    row->setObjectName(name + QStringLiteral("Row"));
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(4);
    auto* texts = new QHBoxLayout();
    QLabel* label = AdminText::label(name + QStringLiteral("Label"), m_localisation.tr(spec.labelKey), 14,
                                     QFont::Bold, Palette::ink);
    // The label takes the spare width and wraps, so a long translation leaves the value beside it
    // on one line.
    label->setWordWrap(true);
    texts->addWidget(label, 1);
    m_values[std::size_t(index)] =
        AdminText::label(name + QStringLiteral("Value"), QString(), 14, QFont::Bold, spec.text);
    texts->addWidget(m_values[std::size_t(index)]);
    column->addLayout(texts);
    auto* slider = new framework::StepSlider(name + QStringLiteral("Slider"), spec.minimum, spec.maximum,
                                             spec.divisions);
    slider->setColors(spec.slider, Palette::hubBorder);
    // Same order as kSliders; the quota is widened because the slider works in doubles.
    const double values[] = {m_state.creditBalance, double(m_state.monthlyCreditsQuota),
                             m_state.customPriceEur, m_state.storageLimitMb};
    // Set before the connection below, so showing the starting value cannot write it back. An
    // account with a balance of 8.5 keeps exactly 8.5 in m_state until the slider reports a
    // change.
    slider->setValue(values[index]);
    connect(slider, &framework::StepSlider::valueChanged, this, [this, index](double value) {
        switch (index) {
        case 0:
            m_state.creditBalance = value;
            break;
        case 1:
            // The allocation is whole credits: any fraction is cut.
            m_state.monthlyCreditsQuota = int(value);
            break;
        case 2:
            m_state.customPriceEur = value;
            break;
        // Index 3, the storage limit.
        default:
            m_state.storageLimitMb = value;
            break;
        }
        showValues();
    });
    m_sliders[std::size_t(index)] = slider;
    column->addWidget(slider);
    return row;
}

// Rewrites all four texts even when one value changed, which keeps the formatting in one place. It
// must not run before the four labels exist.
void PlanAdjustmentDialog::showValues() {
    m_values[0]->setText(DecimalText::fixed(m_state.creditBalance, 1) + QStringLiteral(" QRV"));
    m_values[1]->setText(
        m_localisation.tr("ui.admin_dashboard_screen.qrv_mois",
                          {{QStringLiteral("monthlyQuota"), QString::number(m_state.monthlyCreditsQuota)}}));
    m_values[2]->setText(
        m_localisation.tr("ui.admin_dashboard_screen.mois",
                          {{QStringLiteral("price"), DecimalText::fixed(m_state.customPriceEur, 2)}}));
    // The limit is held in megabytes and shown in thousands of them: 10000 is formatted from 10
    // and 500 from 0.5, with one decimal.
    m_values[3]->setText(m_localisation.tr(
        "ui.admin_dashboard_screen.go",
        {{QStringLiteral("toStringAsFixed"), DecimalText::fixed(m_state.storageLimitMb / 1000, 1)}}));
}

// The sheet opened by showPlanAdjustment is set to fit its content, which makes this hint matter.
QSize PlanAdjustmentDialog::sizeHint() const {
    // The sheet fits what the content asks for; the scroll area alone would ask for little.
    return m_content->sizeHint();
}

} // namespace quorvantis::dashboards

#include "moc_plan_adjustment_dialog.cpp"
