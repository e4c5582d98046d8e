#pragma once

#include <stdexcept>
#include <string>

namespace quorvantis::channels {

// A message that is not well-formed standard-codec bytes, or a value the codec does not carry.
class CodecError : public std::runtime_error {
public:
    explicit CodecError(const std::string& what)
        : std::runtime_error(what) {}
};

} // namespace quorvantis::channels
