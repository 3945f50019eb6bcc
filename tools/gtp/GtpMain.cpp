// kairo gtp: the engine as a GTP 2 program on standard input and output,
// with diagnostics on standard error.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "CGtpEngine.h"
#include "GtpParams.h"
#include "SearchAccess.h"

namespace {

// Builds the engine's options from the command line, then hands standard input to the engine's
// command loop. Arguments are read left to right into one options record, so a repeated option
// takes its last value and one not given keeps its default. A bad argument ends the program with
// status 2 and a message on standard error, before an engine exists, so standard output carries no
// stray text for a GTP controller.
constexpr const char* Usage =
    "usage: kairo gtp [options]\n"
    "Plays Go over GTP 2 on standard input and output; diagnostics go to standard error.\n"
    "\n"
    "  --playouts N        playouts per move (default: limited by time)\n"
    "  --time S            seconds per move when no clock is set (default 5)\n"
    "  --threads N         search threads (default 1)\n"
    "  --memory MB         node-table memory for the board size in use (default 512)\n"
    "  --resign on|off     resign lost games (default on)\n"
    "  --resign-winrate W  resign when the chosen move wins less than W (default 0.1)\n"
    "  --book on|off       play the opening book's moves on 9x9 (default on)\n"
    "  --seed N            seeds the playouts and the book's draw (default 0; any\n"
    "                      unsigned 64-bit number), so that\n"
    "                      games between the same programs can differ\n"
    "  --ponder            search during the opponent's turn\n"
    "  --rules R           territory (default) or area: what the search plays for and\n"
    "                      final_score counts (kgs-rules chinese chooses area too)\n"
    "  --dynkomi M         the komi the search plays for in handicap games that we\n"
    "                      take (and give, with dynkomi_white 1): linear (default:\n"
    "                      7 points a stone, falling to the real komi by move 40,\n"
    "                      100, 200 on 9x9, 13x13, 19x19), situational (linear,\n"
    "                      moved a point a move by the winrates) or off\n"
    "  --lag S             seconds kept back on every timed move for lag (default 1)\n"
    "  --log N             0 quiet (default), 1 the search log and move times on stderr\n"
    "  --no-files          refuse loadsgf and printsgf with a file name\n"
    "  --priors P          new nodes' priors: gammas, network (the policy network)\n"
    "                      or mixed (default: the build's, see KAIRO_PRIORS)\n"
    "  --network-share X   the network's share of the mixed priors, 0 to 1 (default 0.5)\n"
    "  --param NAME=VALUE  sets a named parameter (below; over GTP: kairo-param NAME VALUE,\n"
    "                      kairo-param alone lists them)\n"
    "  --help              this text\n"
    "\n"
    "Parameters:\n";

// Accepts the text only if strtod consumes all of it: "5s" stops at the s and is refused, while
// "1e3" passes as 1000. An empty string fails the first test, and NaN fails both range
// comparisons. The value is written even when the result is false, so callers must test the result
// first.
bool Number(const char* text, double low, double high, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return *text && *end == '\0' && value >= low && value <= high;
}

// An unsigned 64-bit decimal number, nothing else (strtoull alone would take
// a sign, blanks and wrap around).
bool Seed(const char* text, unsigned long long& value) {
  // The largest 64-bit number has 20 digits, so anything longer cannot fit.
  if (!*text || std::strlen(text) > 20) return false;
  for (const char* c = text; *c; ++c)
    if (*c < '0' || *c > '9') return false;
  // strtoull sets errno on overflow but does not clear it on success, so an old error would refuse
  // a good seed. The check catches 20-digit numbers that are still too large, such as
  // 99999999999999999999.
  errno = 0;
  char* end = nullptr;
  value = std::strtoull(text, &end, 10);
  return errno == 0 && *end == '\0';
}

}  // namespace

int GtpMain(int argc, char** argv) {
  kairo::gtp::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Only a peek at the next argument, null after the last one. An option that uses it must
    // advance i itself, or the value would be read as an option in the next round.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    double v = 0;
    // Reads the peeked value and steps past it, or exits the program. Callers that need an int cut
    // the fraction off, so --playouts 2.7 gives 2; their upper bounds all fit an int.
    auto numeric = [&](double low, double high) {
      if (!value || !Number(value, low, high, v)) {
        std::cerr << "kairo gtp: " << arg << " needs a number from " << low << " to " << high << "\n";
        std::exit(2);
      }
      ++i;
      return v;
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << Usage << kairo::gtp::ParamHelp();
      return 0;
    } else if (arg == "--playouts") {
      options.Playouts = static_cast<int>(numeric(0, 1e8));
    } else if (arg == "--time") {
      options.SecondsPerMove = numeric(0, 86400);
    } else if (arg == "--threads") {
      options.Threads = static_cast<int>(numeric(1, 256));
    } else if (arg == "--memory") {
      options.MemoryMB = static_cast<int>(numeric(1, 65536));
    } else if (arg == "--resign" && value && (!std::strcmp(value, "on") || !std::strcmp(value, "off"))) {
      // The condition has already admitted only "on" or "off", so anything but "on" means off
      // here. A missing or different word fails the condition and ends in the unknown-option
      // branch.
      options.Resign = !std::strcmp(argv[++i], "on");
    } else if (arg == "--book" && value && (!std::strcmp(value, "on") || !std::strcmp(value, "off"))) {
      options.Book = !std::strcmp(argv[++i], "on");
    } else if (arg == "--seed") {
      // Kept apart from numeric, because a double holds whole numbers exactly only up to 2^53 and
      // would round larger seeds.
      if (!value || !Seed(value, options.Seed)) {
        std::cerr << "kairo gtp: --seed needs a whole number from 0 to 18446744073709551615\n";
        std::exit(2);
      }
      ++i;
    } else if (arg == "--resign-winrate") {
      options.ResignWinrate = numeric(0, 1);
    } else if (arg == "--ponder") {
      options.Ponder = true;
    } else if (arg == "--rules" && value && (!std::strcmp(value, "territory") || !std::strcmp(value, "area"))) {
      options.AreaScoring = !std::strcmp(argv[++i], "area");
    } else if (arg == "--dynkomi" && value &&
               (!std::strcmp(value, "off") || !std::strcmp(value, "linear") ||
                !std::strcmp(value, "situational"))) {
      const std::string mode = argv[++i];
      options.DynamicKomi.Type = mode == "off"      ? kairo::gtp::DynamicKomiSettings::Off
                                 : mode == "linear" ? kairo::gtp::DynamicKomiSettings::Linear
                                                    : kairo::gtp::DynamicKomiSettings::Situational;
    } else if (arg == "--lag") {
      options.LagSeconds = numeric(0, 60);
    } else if (arg == "--log") {
      options.LogLevel = static_cast<int>(numeric(0, 2));
    } else if (arg == "--param" && value) {
      const std::string item = argv[++i];
      // Splits at the first equals sign, so a value may contain more of them: A=b=c sets A to
      // "b=c".
      const size_t equals = item.find('=');
      // This text is printed when there is no equals sign; otherwise SetParam receives the string
      // to report its own error.
      std::string error = "--param needs NAME=VALUE";
      if (equals == std::string::npos ||
          !kairo::gtp::SetParam(options, item.substr(0, equals), item.substr(equals + 1), error)) {
        std::cerr << "kairo gtp: " << error << "\n";
        return 2;
      }
    } else if (arg == "--no-files") {
      options.AllowFiles = false;
    } else if (arg == "--priors" && value &&
               (!std::strcmp(value, "gammas") || !std::strcmp(value, "network") ||
                !std::strcmp(value, "mixed"))) {
      // 0 is gammas, 1 network and 2 mixed; the condition above leaves no other word for the last
      // case.
      options.Priors = !std::strcmp(value, "gammas") ? 0 : !std::strcmp(value, "network") ? 1 : 2;
      ++i;
      // Both network and mixed need the network, so they are refused at startup if the build lacks
      // it.
      if (options.Priors > 0 && !kairo::gtp::HasPolicyNetwork()) {
        std::cerr << "kairo gtp: this build has no policy network (data/PolicyNet.bin)\n";
        return 2;
      }
    } else if (arg == "--network-share") {
      options.NetworkShare = numeric(0, 1);
    } else {
      std::cerr << "kairo gtp: unknown option " << arg << "\n" << Usage;
      return 2;
    }
  }
  // Must precede the first stream input or output to have a defined effect. The branches above
  // that print also leave the program, so nothing has been written when control gets here.
  std::ios::sync_with_stdio(false);
  // The engine gets its options complete and checked; replies go to the first stream, diagnostics
  // to the second.
  kairo::gtp::CGtpEngine engine(options, std::cout, std::cerr);
  engine.Run(std::cin);
  return 0;
}
