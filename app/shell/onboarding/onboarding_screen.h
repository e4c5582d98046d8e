#pragma once

#include "localisation/localisation.h"
#include "state/provider_container.h"
#include "tasks/timer_source.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QLabel;

namespace quorvantis::framework {
class AppButton;
}

namespace quorvantis::shell {

class HighlightSurface;
class OnboardingPageView;
class OnboardingProgressDots;

// The paged introduction shown once per installation: nine pages that explain the service, ask the
// user's role, need and commitment, and end by starting the first notarisation or going home. Finishing
// stores the answers and the completion in secure storage, then calls onComplete.
class OnboardingScreen : public QWidget {
    Q_OBJECT

public:
    enum class Page { problem, role, need, mirror, demo, commitment, plan, pricing, ready };
    // Opens the referral and promotion code dialog over context; its outcome does not matter here.
    using ShowReferralCodeDialog = std::function<void(QWidget& context)>;

    static constexpr int kPageMoveMs = 380;
    static constexpr int kDemoStepMs = 550;
    static constexpr int kPlanStepMs = 350;
    static constexpr int kCommitmentPauseMs = 420;

    // The pages in order; pricing only while billing is offered.
    static std::vector<Page> pagesFor(bool billingEnabled);

    OnboardingScreen(framework::state::ProviderContainer& container, bool billingEnabled,
                     std::function<void()> onComplete, ShowReferralCodeDialog showReferralCodeDialog,
                     framework::TimerSource& timers = framework::TimerSource::qt(),
                     QWidget* parent = nullptr);
    ~OnboardingScreen() override;

    Page currentPage() const { return m_pages.at(std::size_t(m_currentIndex)); }
    int demoStep() const { return m_demoStep; }
    int planStep() const { return m_planStep; }

    void goToNextPage();
    // Stores what was chosen (and, when asked, the first notarisation) and then calls onComplete. A
    // failed write is shown and keeps the page; pressing again writes everything again.
    QCoro::Task<> finishOnboarding(bool startFirstNotarisation = false);

private:
    struct Choice {
        const char* key;
        QString symbol;
    };

    QWidget* buildPage(Page page);
    QWidget* problemPage();
    QWidget* questionPage(const QString& objectName, const char* titleKey, const std::vector<Choice>& choices,
                          std::optional<QString>& answer);
    QWidget* mirrorPage();
    QWidget* demoPage();
    QWidget* commitmentPage();
    QWidget* planPage();
    QWidget* pricingPage();
    QWidget* readyPage();

    void selectCommitment(const QString& key);
    void onPageChanged(int index);
    // Reveals step 0 to 3, one every stepMs; each reveal sets the counter and refreshes.
    void revealSteps(int& counter, int stepMs);
    void refresh();

    framework::state::ProviderContainer& m_container;
    const framework::Localisation& m_localisation;
    std::function<void()> m_onComplete;
    ShowReferralCodeDialog m_showReferralCodeDialog;
    framework::TimerSource& m_timers;
    std::vector<Page> m_pages;

    int m_currentIndex = 0;
    std::optional<QString> m_role;
    std::optional<QString> m_need;
    std::optional<QString> m_commitment;
    int m_demoStep = -1;
    int m_planStep = -1;

    OnboardingProgressDots* m_dots = nullptr;
    QAbstractButton* m_skip = nullptr;
    OnboardingPageView* m_pageView = nullptr;
    framework::AppButton* m_next = nullptr;
    HighlightSurface* m_nextSurface = nullptr;
    QLabel* m_mirrorText = nullptr;
    // What each refresh brings up to date: tile highlights, revealed steps.
    std::vector<std::function<void()>> m_refreshers;
    std::vector<std::unique_ptr<framework::TimerSource::Pending>> m_pending;
};

} // namespace quorvantis::shell
