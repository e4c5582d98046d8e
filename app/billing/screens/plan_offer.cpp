/*
 * Assembles the page's fixed list of offers from localised texts, prices held here in cents, and
 * the actions supplied by the caller. The texts are resolved when offers() runs, so a change of
 * language or layout needs a new call, whose results can go to the cards.
 */
#include "billing/screens/plan_offer.h"

#include "billing/screens/format_euro_cents.h"
#include "localisation/localisation.h"

namespace quorvantis::billing {

namespace {

// In cents: 990 is 9.90 euros and 1990 is 19.90.
constexpr qint64 kTarsilCents = 990;
constexpr qint64 kVelmoraCents = 1990;

std::function<void()> purchaseOf(const BillingActions& actions, const QString& packId,
                                 const QString& packName) {
    // An empty result matters: a lambda around a missing purchase would itself be a non-empty
    // function, and the card would enable a button that fails when clicked.
    if (!actions.purchase) {
        return {};
    }
    // Captures copies, so the action stays usable after the actions object and the strings passed
    // in are gone.
    return [purchase = actions.purchase, packId, packName] {
        purchase(packId, packName);
    };
}

} // namespace

std::vector<PlanOffer> PlanOffer::offers(const framework::Localisation& texts, BillingLayoutForm form,
                                         const BillingActions& actions) {
    const auto text = [&](const char* slug) {
        return texts.tr(billingKey(form, slug));
    };
    const QString language = texts.language();
    // The values follow the order in which PlanOffer declares its fields. Many neighbours are
    // strings, so two swapped entries would still compile.
    PlanOffer tarsil{QStringLiteral("tarsil"),
                     text("offre_tarsil"),
                     text("a_l_acte_sans_engagement"),
                     formatEuroCents(kTarsilCents, language),
                     text("par_depot"),
                     text("inclut_1_qrv_1_depot"),
                     false,
                     {},
                     text("acheter_a_l_acte"),
                     purchaseOf(actions, QStringLiteral("tarsil"), text("offre_tarsil_2"))};
    // Its unit and button read the same in every language.
    PlanOffer velmora{QStringLiteral("velmora"),
                      text("offre_velmora"),
                      text("abonnement_grand_public"),
                      formatEuroCents(kVelmoraCents, language),
                      QStringLiteral("/ mois"),
                      text("3_credits_qrv_par_mois"),
                      true,
                      text("recommande"),
                      QStringLiteral("S'abonner"),
                      purchaseOf(actions, QStringLiteral("velmora"), text("abonnement_velmora"))};
    // The price is a text, not an amount, and the button runs the quote request, with no pack
    // passed to purchase.
    PlanOffer dax{QStringLiteral("dax"),
                  text("offre_dax_torel"),
                  text("abonnement_professionnel"),
                  text("sur_devis"),
                  text("sur_mesure"),
                  text("pour_les_entreprises_et_professionnels"),
                  false,
                  {},
                  text("nous_contacter"),
                  actions.requestQuote};
    return {std::move(tarsil), std::move(velmora), std::move(dax)};
}

} // namespace quorvantis::billing
