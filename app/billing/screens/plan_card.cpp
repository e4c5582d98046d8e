/*
 * Builds one offer card and keeps its button in step with the offer's action and the page's busy
 * state. The constructor creates the parts, arranges them for the desktop or mobile layout and
 * ends in setOffer(), which is also the way to refresh the texts later. setOffer() and
 * setCheckoutInProgress() each store their half of the button's condition and leave the decision
 * to updateButton().
 */
#include "billing/screens/plan_card.h"

#include "billing/screens/line_clamp_label.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/text_label.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvantis::billing {

namespace {

using framework::Palette;
using framework::TextStyles;

constexpr int kDesktopButtonHeight = 44;
constexpr int kMobileButtonHeight = 46;

QFont smallCardFont() {
    QFont font = TextStyles::caption();
    font.setPixelSize(12);
    return font;
}

// Raises the first letter only and keeps the rest: "tarsil" becomes "Tarsil".
QString capitalised(const QString& id) {
    return id.isEmpty() ? id : id.left(1).toUpper() + id.mid(1);
}

} // namespace

PlanCard::PlanCard(const PlanOffer& offer, BillingLayoutForm form, QWidget* parent)
    : QFrame(parent)
    , m_form(form)
    , m_id(offer.id) {
    const bool desktop = form == BillingLayoutForm::desktop;
    // Only the desktop card limits its lines.
    const auto limit = [desktop](int lines) {
        return desktop ? lines : 0;
    };
    // Must come before the style sheet, which reads objectName() for its selector. Selecting by
    // name keeps the card's border and background off the widgets inside it.
    setObjectName(partName("Card"));
    setStyleSheet(QStringLiteral("#%1 { background: %2; border: %3px solid %4; border-radius: 16px; }")
                      .arg(objectName(), Palette::white.name())
                      .arg(offer.recommended ? 2 : 1)
                      .arg((offer.recommended ? Palette::gold : Palette::planCardBorder).name()));
    if (desktop) {
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(18);
        shadow->setOffset(0, 4);
        shadow->setColor(Palette::tint(Palette::ink, 0.08f));
        setGraphicsEffect(shadow);
    }
    // The labels and the button are created without a parent; adding them to the card's layouts
    // below makes them its children, which the card then deletes.
    m_title = new LineClampLabel(partName("Title"), offer.title, TextStyles::bold(TextStyles::body()),
                                 Palette::ink, limit(2));
    m_subtitle = new LineClampLabel(partName("Subtitle"), offer.subtitle, smallCardFont(), Palette::mutedText,
                                    limit(1));
    m_price = new LineClampLabel(partName("Price"), offer.price, TextStyles::priceFigure(), Palette::gold,
                                 limit(1));
    m_unit = new LineClampLabel(partName("Unit"), offer.unit, smallCardFont(), Palette::mutedText, limit(1));
    m_description = new LineClampLabel(partName("Description"), offer.description, TextStyles::caption(),
                                       Palette::mutedText, limit(3), 1.4);
    m_button = new QPushButton;
    m_button->setObjectName(partName("Button"));
    m_button->setFixedHeight(desktop ? kDesktopButtonHeight : kMobileButtonHeight);
    m_button->setFont(TextStyles::bold(smallCardFont()));
    const QColor fill = offer.recommended ? Palette::gold : Palette::ink;
    // The disabled fill is the same colour made translucent, written as HexArgb because the plain
    // name() would lose the alpha.
    m_button->setStyleSheet(
        QStringLiteral(
            "QPushButton { background: %1; color: %2; border: none; border-radius: 10px; padding: 0 8px; }"
            " QPushButton:disabled { background: %3; }")
            .arg(fill.name(), Palette::white.name(), Palette::tint(fill, 0.45f).name(QColor::HexArgb)));
    if (desktop) {
        m_button->setCursor(Qt::PointingHandCursor);
    }
    // The condition is tested again at the click, as calling an empty std::function would throw.
    // Reading m_action here, not capturing the offer's action, lets a later setOffer() replace it
    // without a new connection.
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_action && !m_checkoutInProgress) {
            m_action();
        }
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 18, 16, 16);
    column->setSpacing(6);
    if (offer.recommended) {
        auto* badge = framework::textLabel(partName("Badge"), offer.badge, TextStyles::bold(smallCardFont()),
                                           Palette::white);
        badge->setStyleSheet(
            QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 3px 10px;")
                .arg(Palette::white.name(), Palette::gold.name()));
        badge->setWordWrap(false);
        // An alignment keeps the badge at its own width; without one the column would stretch it
        // across the card.
        column->addWidget(badge, 0, Qt::AlignLeading);
    }
    if (desktop) {
        column->addWidget(m_title);
        column->addWidget(m_subtitle);
        column->addSpacing(8);
        column->addWidget(m_price);
        column->addWidget(m_unit);
    } else {
        auto* row = new QHBoxLayout;
        auto* names = new QVBoxLayout;
        names->addWidget(m_title);
        names->addWidget(m_subtitle);
        auto* figures = new QVBoxLayout;
        figures->addWidget(m_price, 0, Qt::AlignTrailing);
        figures->addWidget(m_unit, 0, Qt::AlignTrailing);
        // The names take the spare width, while price and unit keep the width they need.
        row->addLayout(names, 1);
        row->addLayout(figures);
        column->addLayout(row);
    }
    column->addSpacing(6);
    column->addWidget(m_description);
    // Takes up the spare height, so the button stays at the bottom and cards of equal height line
    // up their buttons even when their descriptions differ in length.
    column->addStretch(1);
    column->addSpacing(10);
    column->addWidget(m_button);
    // The labels already hold these texts and return early; this call is what gives the button its
    // label, action and first enabled state.
    setOffer(offer);
}

// Uses m_form and m_id, which the constructor sets before its body runs. For the desktop card of
// "tarsil", the part "Title" gives "billingDesktopTarsilTitle".
QString PlanCard::partName(const char* part) const {
    return billingName(m_form, "") + capitalised(m_id) + QLatin1String(part);
}

void PlanCard::setOffer(const PlanOffer& offer) {
    m_title->setText(offer.title);
    m_subtitle->setText(offer.subtitle);
    m_price->setText(offer.price);
    m_unit->setText(offer.unit);
    m_description->setText(offer.description);
    m_button->setText(offer.buttonLabel);
    m_action = offer.action;
    updateButton();
}

void PlanCard::setCheckoutInProgress(bool inProgress) {
    m_checkoutInProgress = inProgress;
    updateButton();
}

// Works from the stored fields alone, so it does not matter whether the action or the busy state
// arrives first, and new texts during a checkout leave the button disabled.
void PlanCard::updateButton() {
    m_button->setEnabled(m_action && !m_checkoutInProgress);
}

} // namespace quorvantis::billing

#include "moc_plan_card.cpp"
