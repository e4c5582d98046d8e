/*
 * Supplies the dashboard with fixed figures and accounts held in the code, so it loads without any
 * request. Both methods build their result anew on each call, so a caller may change what it got
 * without affecting the next load.
 */
#include "dashboards/admin/sample_admin_dashboard_source.h"

#include "settings/app_settings.h"

namespace quorvantis::dashboards {

namespace {

// The braces fill AdminAccount by position, so the arguments must stay in its order. The creation
// date becomes midnight in the machine's local time zone, so the exact moment differs between
// zones.
AdminAccount sampleAccount(const QString& email, const char* plan, double balance, int quota, double usedMb,
                           double limitMb, double price, QDate created) {
    return {email,   QString::fromLatin1(plan),
            balance, quota,
            usedMb,  limitMb,
            price,   QDateTime(created, QTime(0, 0), Qt::LocalTime)};
}

} // namespace

AdminOverview SampleAdminDashboardSource::loadOverview() const {
    // Amounts and proof shares are finished texts, while the size shares are numbers because a bar
    // is drawn from them. The size shares add up to 1 (0.65 + 0.2 + 0.1 + 0.05) and the proof
    // shares to 100%, which has to be kept by hand when one is changed.
    return {
        {{{"ui.admin_dashboard_screen.mrr_global", "ui.admin_dashboard_screen.revenu_recurrent_mensuel",
           "1 498,90 €"},
          {"ui.admin_dashboard_screen.chiffre_d_affaires", "ui.admin_dashboard_screen.total_cumule_stripe",
           "18 430 €"},
          {"ui.admin_dashboard_screen.depots_cumules", "ui.admin_dashboard_screen.12_cette_semaine", "1 245"},
          {"ui.admin_dashboard_screen.cout_moyen_arweave", "ui.admin_dashboard_screen.efficience_d_ancrage",
           "0,0042 QRV"}}},
        {{{"ui.admin_dashboard_screen.0_50_mo", 0.65},
          {"ui.admin_dashboard_screen.50_500_mo", 0.2},
          {"ui.admin_dashboard_screen.500_mo_1_go", 0.1},
          {"ui.admin_dashboard_screen.1_go", 0.05}}},
        {{{"ui.admin_dashboard_screen.photos", "42%"},
          {"ui.admin_dashboard_screen.videos", "28%"},
          {"ui.admin_dashboard_screen.audios", "18%"},
          {"ui.admin_dashboard_screen.documents", "12%"}}}};
}

std::vector<AdminAccount> SampleAdminDashboardSource::loadAccounts() const {
    // Taken from the settings, so the administrator's sample account follows that constant.
    const QString administrator = QString::fromLatin1(framework::settings::kAdministratorEmail);
    // After the plan come balance, monthly quota, used and allowed megabytes, price and creation
    // date. The values reach the ends of some sliders in PlanAdjustmentDialog: quotas of 0 and
    // 500, storage limits of 50 and 50000, a price of 0. The third account is nearly full, with 48
    // of 50 MB used.
    return {
        sampleAccount(QStringLiteral("direction@atelier-morvan.example"), "dax_torel", 450, 250, 1240, 10000,
                      149, {2026, 3, 15}),
        sampleAccount(QStringLiteral("lea.fontaine@courriel.example"), "velmore", 8.5, 3, 145.2, 500, 19.9,
                      {2026, 4, 2}),
        sampleAccount(QStringLiteral("hugo.bernard@courriel.example"), "tarsil", 1, 0, 48, 50, 9.9,
                      {2026, 5, 20}),
        sampleAccount(administrator, "dax_torel", 999, 500, 2540, 50000, 0, {2026, 1, 10}),
        sampleAccount(QStringLiteral("juridique@cabinet-ardent.example"), "dax_torel", 620, 300, 3500, 20000,
                      199, {2026, 2, 28}),
        sampleAccount(QStringLiteral("nora.haddad@courriel.example"), "velmore", 14, 3, 310.5, 500, 45,
                      {2026, 5, 1}),
        sampleAccount(QStringLiteral("archives@studio-lumen.example"), "dax_torel", 880, 450, 8900, 30000,
                      249, {2026, 1, 25}),
        sampleAccount(QStringLiteral("paul.girard@courriel.example"), "tarsil", 3.5, 0, 12, 50, 0,
                      {2026, 5, 25}),
        sampleAccount(QStringLiteral("ines.moreau@courriel.example"), "velmore", 24.5, 5, 290, 1000, 59,
                      {2026, 4, 18}),
    };
}

} // namespace quorvantis::dashboards
