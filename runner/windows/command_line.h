#pragma once

#include <string>
#include <vector>

namespace quorvantis::runner {

// The process's arguments after the program name, split with the shell's quoting rules, as UTF-8.
// Empty when the command line cannot be split.
std::vector<std::string> readCommandLineArguments();

// UTF-8 of a NUL-terminated UTF-16 text. None, the empty text and text that is not valid UTF-16 all give
// the empty text.
std::string toUtf8(const wchar_t* text);

} // namespace quorvantis::runner
