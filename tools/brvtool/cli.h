#pragma once

#include <ostream>

namespace brvtool {

// Runs brvtool with the given arguments; returns the process exit code.
// Output goes to the given streams so tests can read it.
int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace brvtool
