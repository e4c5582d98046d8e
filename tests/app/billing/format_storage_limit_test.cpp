#include "billing/format_storage_limit.h"

#include <gtest/gtest.h>

namespace billing = quorvantis::billing;

TEST(FormatStorageLimit, WritesGibibytesFromOneUpAndMebibytesBelow) {
    const struct {
        std::int64_t bytes;
        const char* text;
    } cases[] = {
        {5368709120, "5 Go"},
        {1610612736, "1.5 Go"},
        // A hair above a whole GiB is not whole: one decimal.
        {1073741825, "1.0 Go"},
        {1073741824, "1 Go"},
        // Exactly halfway rounds away from zero.
        {1342177280, "1.3 Go"},
        {1073741823, "1024 Mo"},
        {524288000, "500 Mo"},
        {1310720, "1 Mo"},
        {0, "0 Mo"},
        {INT64_MAX, "8589934592 Go"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(billing::formatStorageLimit(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
    }
}
