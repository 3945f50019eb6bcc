// libFuzzer target: whole GTP sessions, random and mutated, fed to an
// interpreter started afresh. Beyond the sanitizers' checks it demands that
// every command line before quit gets exactly one answer starting with = or ?.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "CGtpEngine.h"
#include "KR-Multi.h"

namespace {

// Whether a raw line is a command GTP must answer, judged apart from the
// interpreter: longer than the limit, or something left besides control
// characters, the comment and white space.
bool IsCommand(const std::string& line) {
  if (line.size() > kairo::gtp::CGtpEngine::MaxLineLength) return true;
  for (char c : line) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '#') return false;
    if (u > 32 && u != 127) return true;
  }
  return false;
}

bool IsQuit(const std::string& line) {
  std::istringstream words(line.substr(0, line.find('#')));
  std::string w;
  words >> w;
  if (!w.empty() && w.find_first_not_of("0123456789") == std::string::npos) words >> w;
  return w == "quit";
}

// Stand-ins for the search and the final status, which the interpreter only
// passes through and which would cost a fuzzed input a second: the first
// empty point from a moving start, or a pass; the last final status stays.
int QuickMove(int, int, int, int, int) {
  static unsigned next = 0;
  const int width = KR_GetBoardWidth(), s = width + 2;
  if (++next % 7 == 0) return 0;
  for (int k = 0; k < s * s; ++k) {
    const int p = static_cast<int>((next * 37 + k) % (s * s));
    if (KR_GetStone(p) == 0) return p;
  }
  return 0;
}

void QuickStatus() {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  long expected = 0;
  for (size_t start = 0; start < input.size();) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    std::string line = input.substr(start, end - start);
    // What the interpreter sees of a line: control characters it drops.
    std::string seen;
    for (char c : line) {
      const unsigned char u = static_cast<unsigned char>(c);
      if ((u >= 32 && u != 127) || c == '\t') seen += c;
    }
    if (IsCommand(line)) {
      ++expected;
      if (line.size() <= kairo::gtp::CGtpEngine::MaxLineLength && IsQuit(seen)) break;
    }
    start = end + 1;
  }

  // One interpreter for the whole run, started afresh for every input.
  static std::ostringstream out, err;
  static kairo::gtp::CGtpEngine* engine = [] {
    kairo::gtp::Options options;
    options.Playouts = 50;
    options.SecondsPerMove = 0.05;
    options.MemoryMB = 1;
    options.AllowFiles = false;
    options.FreshInstances = false;
    options.SelectMove = QuickMove;
    options.ComputeFinalStatus = QuickStatus;
    return new kairo::gtp::CGtpEngine(options, out, err);
  }();
  out.str("");
  err.str("");
  engine->NewSession();
  std::istringstream in(input);
  engine->Run(in);
  const long answers = engine->Answers();
  // Every answer closes with a blank line and nothing else has one.
  const std::string text = out.str();
  long closed = 0;
  for (size_t at = 0; (at = text.find("\n\n", at)) != std::string::npos; at += 2) {
    ++closed;
    if (at + 2 < text.size() && text[at + 2] != '=' && text[at + 2] != '?') std::abort();
  }
  if (!text.empty() && text[0] != '=' && text[0] != '?') std::abort();
  if (answers != expected || closed != expected) std::abort();
  return 0;
}
