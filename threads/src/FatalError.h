// The fatal assertion: a broken invariant or a failed system call writes a
// fixed text to standard output and ends the process with exit status 1.
#pragma once

namespace kairo {

// Writes "\nFatal error: <expression>\nFile: <source>\nLine: <line>\n" to
// standard output, flushes it and exits with status 1. The expression text,
// source name and line are given by the caller so the message stays stable
// whatever the compiler records.
[[noreturn]] void FatalError(const char* expression, const char* source, int line);

// Ends the process with FatalError when failed is true.
inline void FatalIf(bool failed, const char* expression, const char* source, int line) {
  if (failed) FatalError(expression, source, line);
}

}  // namespace kairo
