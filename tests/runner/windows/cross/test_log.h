#pragma once

#include <string>

namespace quorvantis::testing {

// Appends lines to the file named by QV_TEST_ENGINE_LOG, which the test doubles of one run share; without
// that variable nothing is written.
class TestLog {
public:
    static void write(const std::string& line);
    // Bytes as lower-case hex, so that any text survives the log unchanged.
    static std::string hex(const std::string& bytes);
};

} // namespace quorvantis::testing
