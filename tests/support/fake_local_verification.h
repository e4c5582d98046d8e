#pragma once

#include "platform/local_verification.h"

#include <QStringList>
#include <stdexcept>
#include <vector>

namespace quorvantis::testing {

// A local verification facility whose availability and answer the test sets, which can be made to fail
// like a broken platform service, and which records every prompt it was asked to show.
class FakeLocalVerification : public framework::LocalVerification {
public:
    QCoro::Task<bool> canCheckBiometrics() override {
        if (failQueries) {
            throw std::runtime_error("verification service unavailable");
        }
        co_return biometrics;
    }
    QCoro::Task<bool> isDeviceSupported() override {
        if (failQueries) {
            throw std::runtime_error("verification service unavailable");
        }
        co_return deviceSupported;
    }
    QCoro::Task<bool> authenticate(QString localizedReason,
                                   framework::LocalVerificationOptions options) override {
        reasons.append(localizedReason);
        prompts.push_back(options);
        if (failPrompt) {
            throw std::runtime_error("prompt could not be shown");
        }
        co_return answer;
    }

    bool biometrics = true;
    bool deviceSupported = true;
    bool answer = true;
    bool failQueries = false;
    bool failPrompt = false;
    QStringList reasons;
    std::vector<framework::LocalVerificationOptions> prompts;
};

} // namespace quorvantis::testing
