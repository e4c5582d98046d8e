#pragma once

namespace quorvantis::shell {

// The onboarding's secure-storage entries. They belong to the installation, not to an account: only the
// storage reset clears them.
struct OnboardingEntries {
    // "true" once onboarding is completed; any other text, or none, means not completed.
    static constexpr char kCompleted[] = "has_completed_onboarding";
    static constexpr char kCompletedValue[] = "true";
    // The localisation keys of the answers chosen; an answer not chosen is not written.
    static constexpr char kRole[] = "onboarding_role";
    static constexpr char kNeed[] = "onboarding_need";
    static constexpr char kCommitment[] = "onboarding_commitment";
    // What onboarding asks the home screen to open once.
    static constexpr char kPendingFirstAction[] = "pending_first_action";
    static constexpr char kNotarisationAction[] = "notarisation";
};

} // namespace quorvantis::shell
