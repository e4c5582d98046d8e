#pragma once

#include "hosted_error.h"

#include <gtest/gtest.h>

namespace quorvantis::testing {

// The call must fail as a malformed request, before anything is sent.
template <typename Call> void expectInvalidArgument(Call call) {
    try {
        call();
        ADD_FAILURE() << "accepted";
    } catch (const runner::firebase::HostedError& error) {
        EXPECT_EQ(error.code(), QStringLiteral("invalid-argument"));
    }
}

} // namespace quorvantis::testing
