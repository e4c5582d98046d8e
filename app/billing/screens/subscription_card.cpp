/*
 * Shows one subscription as a painted card whose labels are created empty in the constructor and
 * filled by setProfile(). The static helpers turn a profile and a moment into the dates and the
 * short reference, without touching the widgets. Two flags govern the cancel button: whether the
 * subscription renews, and whether a checkout is under way. Cancelling is only announced by a
 * signal, while copying the reference is started from the card itself.
 */
#include "billing/screens/subscription_card.h"

#include "localisation/localisation.h"
#include "shell/widgets/copy_to_clipboard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/tappable_card.h"
#include "widgets/text_label.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvantis::billing {

namespace {

using framework::Palette;
using framework::TextStyles;

// An id of exactly 10 characters is shown whole; one of 11 is cut to 10 and gets the dots.
constexpr int kReferenceLength = 10;

// White at about 60 % over the card's dark ground.
QColor faintWhite() {
    return Palette::sidebarMutedText;
}

// The line is returned without a parent; the layout it is added to gives it one.
QWidget* divider() {
    auto* line = new QWidget;
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background: %1;").arg(Palette::tint(Palette::white, 0.12f).name(QColor::HexArgb)));
    return line;
}

QLabel* rowIcon(const QString& glyph) {
    auto* icon = framework::textLabel({}, glyph, TextStyles::body(), Palette::gold);
    icon->setWordWrap(false);
    icon->setFixedWidth(20);
    // The glyph lets mouse events through, so a click on it reaches the row underneath.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    return icon;
}

} // namespace

// The card keeps a reference to the localisation object, which must outlive it, but owns its copy
// of the clock. The clock is called without a check in setProfile(), so it must not be empty.
SubscriptionCard::SubscriptionCard(const framework::Localisation& texts, BillingLayoutForm form, Clock clock,
                                   QWidget* parent)
    : QFrame(parent)
    , m_texts(texts)
    , m_form(form)
    , m_clock(std::move(clock)) {
    setObjectName(partName("Card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    m_dot = framework::textLabel(partName("Dot"), {}, TextStyles::caption(), Palette::white);
    m_dot->setFixedSize(10, 10);
    m_status = framework::textLabel(partName("Status"), {}, TextStyles::overline(), Palette::gold);
    m_badge =
        framework::textLabel(partName("Plan"), {}, TextStyles::bold(TextStyles::caption()), Palette::gold);
    m_badge->setWordWrap(false);
    m_badge->setStyleSheet(
        QStringLiteral("color: %1; border: 1px solid %1; border-radius: 8px; padding: 3px 10px;")
            .arg(Palette::gold.name()));
    header->addWidget(m_dot, 0, Qt::AlignVCenter);
    header->addSpacing(4);
    header->addWidget(m_status, 1);
    header->addWidget(m_badge, 0, Qt::AlignTop);
    column->addLayout(header);
    m_description = framework::textLabel(partName("Description"), {}, TextStyles::caption(), faintWhite());
    column->addWidget(m_description);
    column->addWidget(divider());

    m_start = addRow(*column, "Start", "date_de_souscription");
    m_nextCredits = addRow(*column, "NextCredits", "prochain_ajout_de_credits");
    m_nextDue = addRow(*column, "NextDue", "prochaine_echeance");
    // This row is made ahead of addRow() because it has to be clickable. addRow() gives it its
    // layout, which the copy icon below then joins after the value, so the icon cannot be added
    // any earlier.
    m_referenceRow = new framework::TappableCard(partName("ReferenceRow"));
    // The row only reacts to a click, on the card's own dark ground.
    m_referenceRow->setStyleSheet(QStringLiteral("#%1 { background: transparent; border: none; padding: 0; }")
                                      .arg(partName("ReferenceRow")));
    m_reference = addRow(*column, "Reference", "reference_d_abonnement", m_referenceRow);
    m_copyIcon = rowIcon(QStringLiteral("⧉"));
    m_copyIcon->setObjectName(partName("CopyReference"));
    m_referenceRow->layout()->addWidget(m_copyIcon);
    connect(m_referenceRow, &framework::TappableCard::tapped, this, &SubscriptionCard::copyReference);
    m_storage = addRow(*column, "Storage", "stockage_vault_inclus");
    column->addWidget(divider());

    auto* footer = new QHBoxLayout;
    m_footer = framework::textLabel(partName("Footer"), {}, TextStyles::caption(), faintWhite());
    m_cancel = new QPushButton(QStringLiteral("✕  ") + cardText("resilier"));
    m_cancel->setObjectName(partName("Cancel"));
    m_cancel->setFont(TextStyles::bold(TextStyles::body()));
    m_cancel->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: %1; border: none; padding: 6px 8px; }"
                       " QPushButton:disabled { color: %2; }")
            .arg(Palette::billingErrorRed.name(),
                 Palette::tint(Palette::billingErrorRed, 0.4f).name(QColor::HexArgb)));
    if (form == BillingLayoutForm::desktop) {
        m_cancel->setCursor(Qt::PointingHandCursor);
        m_referenceRow->setCursor(Qt::PointingHandCursor);
    }
    // The handler checks both flags itself, so the signal stays tied to the card's state and not
    // only to the button being visible and enabled.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_active && !m_checkoutInProgress) {
            emit cancelRequested();
        }
    });
    footer->addWidget(m_footer, 1);
    footer->addWidget(m_cancel, 0, Qt::AlignVCenter);
    column->addLayout(footer);
}

QString SubscriptionCard::partName(const char* part) const {
    return billingName(m_form, "Subscription") + QLatin1String(part);
}

QString SubscriptionCard::cardText(const char* slug) const {
    return m_texts.tr(billingKey(m_form, slug));
}

// Adds one "icon, caption, value" line to the column and returns the value label for setProfile()
// to fill. Without a row it creates a plain widget named after the part plus "Row"; a row passed
// in keeps its own name and must not have a layout yet.
QLabel* SubscriptionCard::addRow(QLayout& column, const char* part, const char* labelSlug, QWidget* row) {
    QWidget* line = row != nullptr ? row : new QWidget;
    if (row == nullptr) {
        line->setObjectName(partName(part) + QStringLiteral("Row"));
    }
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* label = framework::textLabel({}, cardText(labelSlug), TextStyles::caption(), faintWhite());
    auto* value =
        framework::textLabel(partName(part), {}, TextStyles::bold(TextStyles::caption()), Palette::white);
    value->setWordWrap(false);
    value->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    // Both labels pass mouse events through, so that in the reference row a click on the text
    // counts as a click on the row.
    for (QLabel* text : {label, value}) {
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    layout->addWidget(rowIcon(QStringLiteral("◆")));
    layout->addWidget(label, 1);
    layout->addWidget(value);
    column.addWidget(line);
    return value;
}

// A plan without a recorded start is treated as begun one period ago, which makes nextDueOf()
// answer exactly now + 30 days. With neither a start nor a plan there is no date at all.
std::optional<qint64> SubscriptionCard::startOf(const BillingProfile& profile, qint64 now) {
    if (profile.subscriptionStart) {
        return profile.subscriptionStart;
    }
    if (profile.plan) {
        return now - periodMs;
    }
    return std::nullopt;
}

// Counts whole periods since the start and goes one further. With a start on day 0 and now on day
// 65, 65 / 30 gives 2, plus 1 is 3, so the result is day 90. On day 60 exactly the result is day
// 90 as well.
std::optional<qint64> SubscriptionCard::nextDueOf(const BillingProfile& profile, qint64 now) {
    if (profile.subscriptionPeriodEnd) {
        return profile.subscriptionPeriodEnd;
    }
    const std::optional<qint64> start = startOf(profile, now);
    if (!start) {
        return std::nullopt;
    }
    // A start still ahead is itself the next date. The formula below would miss it: with now 5
    // days before the start, the division truncates to 0 and the result would be a full period
    // after the start.
    if (*start > now) {
        return start;
    }
    // The step after the last one not later than now: one equal to now is passed over.
    return *start + ((now - *start) / periodMs + 1) * periodMs;
}

QString SubscriptionCard::dateText(std::optional<qint64> ms) {
    if (!ms) {
        return QStringLiteral("N/A");
    }
    return QDateTime::fromMSecsSinceEpoch(*ms).toString(QStringLiteral("dd/MM/yyyy"));
}

QString SubscriptionCard::referenceOf(const BillingProfile& profile) {
    if (!profile.subscriptionId) {
        return QStringLiteral("N/A");
    }
    if (profile.subscriptionId->size() > kReferenceLength) {
        return profile.subscriptionId->left(kReferenceLength) + QStringLiteral("...");
    }
    return *profile.subscriptionId;
}

void SubscriptionCard::setProfile(const BillingProfile& profile) {
    // The clock is read once, so the start and the due date are worked out from the same moment.
    const qint64 now = m_clock();
    // A profile without a plan compares unequal to the literal and takes the texts of the second
    // branch.
    const bool professional = profile.plan == QStringLiteral("dax");
    m_active = !profile.cancelAtPeriodEnd;
    // The whole id is kept for copyReference(), since the label may hold only its first 10
    // characters.
    m_subscriptionId = profile.subscriptionId;
    const QColor dot = m_active ? Palette::subscriptionActive : Palette::subscriptionEnding;
    // The radius of 5 is half the label's fixed 10 pixels, which makes the dot a circle.
    m_dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(dot.name()));
    if (professional) {
        m_status->setText(cardText(m_active ? "abonnement_professionnel_2" : "abonnement_dax_resilie"));
        m_badge->setText(cardText("dax_torel"));
        m_description->setText(cardText("acces_illimite_avec_allocations_et"));
    } else {
        m_status->setText(cardText(m_active ? "abonnement_actif" : "abonnement_velmora_resilie"));
        m_badge->setText(cardText("velmora"));
        m_description->setText(cardText("formule_velmora_mensuelle_incluant_3"));
    }
    // Worked out even when the subscription is ending: the two date rows then show the "desactive"
    // text, but the footer still needs the date.
    const QString nextDue = dateText(nextDueOf(profile, now));
    m_start->setText(dateText(startOf(profile, now)));
    m_nextCredits->setText(m_active ? nextDue : cardText("desactive"));
    m_nextDue->setText(m_active ? nextDue : cardText("desactive"));
    m_reference->setText(referenceOf(profile));
    // Without an id there is nothing to copy, so the icon disappears and the row stops taking
    // clicks.
    m_copyIcon->setVisible(m_subscriptionId.has_value());
    m_referenceRow->setEnabled(m_subscriptionId.has_value());
    m_storage->setText(professional ? cardText("illimite") : QStringLiteral("5.0 Go"));
    if (m_active) {
        m_footer->setText(cardText("votre_formule_est_renouvelee_automatique"));
        m_footer->setFont(TextStyles::caption());
        m_footer->setStyleSheet(QStringLiteral("color: %1;").arg(faintWhite().name()));
    } else {
        m_footer->setText(
            m_texts.tr(billingKey(m_form, "resilie_actif_jusqu_au"), {{QStringLiteral("date"), nextDue}}));
        m_footer->setFont(TextStyles::bold(TextStyles::caption()));
        m_footer->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::subscriptionEnding.name()));
    }
    m_cancel->setVisible(m_active);
    // Applies the stored flag again, so a profile that arrives during a checkout leaves the cancel
    // button disabled.
    setCheckoutInProgress(m_checkoutInProgress);
}

void SubscriptionCard::setCheckoutInProgress(bool inProgress) {
    m_checkoutInProgress = inProgress;
    m_cancel->setEnabled(!inProgress);
}

// Copies the full id, not the shortened text on show, and does nothing when the last profile had
// none.
void SubscriptionCard::copyReference() {
    if (!m_subscriptionId) {
        return;
    }
    framework::startDetached(
        shell::copyToClipboard(*this, *m_subscriptionId, cardText("reference_copiee_avec_succes")));
}

void SubscriptionCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 1-pixel pen is centred on its path. Moving the outline in by half a pixel makes the stroke
    // cover the outermost pixel row exactly, where it would otherwise be half cut off at the
    // widget's edge.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(area, 18, 18);
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, Palette::subscriptionCardTop);
    gradient.setColorAt(1, Palette::subscriptionCardBottom);
    painter.fillPath(outline, gradient);
    painter.setPen(QPen(Palette::tint(Palette::gold, 0.5f), 1));
    painter.drawPath(outline);
}

} // namespace quorvantis::billing

#include "moc_subscription_card.cpp"
