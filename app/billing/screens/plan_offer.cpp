#include "billing/screens/plan_offer.h"

#include "billing/screens/format_euro_cents.h"
#include "localisation/localisation.h"

namespace quorvantis::billing {

namespace {

constexpr qint64 kTarsilCents = 990;
constexpr qint64 kVelmoraCents = 1990;

std::function<void()> purchaseOf(const BillingActions& actions, const QString& packId,
                                 const QString& packName) {
    if (!actions.purchase) {
        return {};
    }
    return [purchase = actions.purchase, packId, packName] {
        purchase(packId, packName);
    };
}

} // namespace

std::vector<PlanOffer> PlanOffer::offers(const framework::Localisation& texts, BillingLayoutForm form,
                                         const BillingActions& actions) {
    const auto tr = [&](const char* slug) {
        return texts.tr(billingKey(form, slug));
    };
    const QString language = texts.language();
    PlanOffer tarsil{QStringLiteral("tarsil"),
                     tr("offre_tarsil"),
                     tr("a_l_acte_sans_engagement"),
                     formatEuroCents(kTarsilCents, language),
                     tr("par_depot"),
                     tr("inclut_1_qrv_1_depot"),
                     false,
                     {},
                     tr("acheter_a_l_acte"),
                     purchaseOf(actions, QStringLiteral("tarsil"), tr("offre_tarsil_2"))};
    // Its unit and button read the same in every language.
    PlanOffer velmora{QStringLiteral("velmora"),
                      tr("offre_velmora"),
                      tr("abonnement_grand_public"),
                      formatEuroCents(kVelmoraCents, language),
                      QStringLiteral("/ mois"),
                      tr("3_credits_qrv_par_mois"),
                      true,
                      tr("recommande"),
                      QStringLiteral("S'abonner"),
                      purchaseOf(actions, QStringLiteral("velmora"), tr("abonnement_velmora"))};
    PlanOffer dax{QStringLiteral("dax"),
                  tr("offre_dax_torel"),
                  tr("abonnement_professionnel"),
                  tr("sur_devis"),
                  tr("sur_mesure"),
                  tr("pour_les_entreprises_et_professionnels"),
                  false,
                  {},
                  tr("nous_contacter"),
                  actions.requestQuote};
    return {std::move(tarsil), std::move(velmora), std::move(dax)};
}

} // namespace quorvantis::billing
