/*
 * Keeps one table of the engine's tunable settings, and everything here works by walking it. Each
 * row ties a name to a range, a help text and two functions that read and write one field of
 * Options as a double, switches and modes included. Setting a value finds the row, parses and
 * checks the text and only then writes. The listing and the help read the same rows, so a new row
 * shows up in all three without other code.
 */
#include "GtpParams.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace kairo::gtp {

namespace {

// Get and Set are plain function pointers, so the lambdas in the table cannot capture. Set checks
// nothing itself and counts on Low, High and Whole having been applied first.
struct Param {
  const char* Name;
  double Low, High;
  const char* Help;
  double (*Get)(const Options&);
  void (*Set)(Options&, double);
  bool Whole = false;  // takes whole numbers only
};

// Names must be unique because the lookup takes the first match. A setter that casts to int or to
// an enum needs Whole and a range that fits the target: dynkomi passes only 0, 1 or 2 to its cast.
const Param Params[] = {
    {"resign_winrate", 0, 1, "resign when the chosen move wins less than this",
     [](const Options& o) { return o.ResignWinrate; }, [](Options& o, double v) { o.ResignWinrate = v; }},
    {"lag", 0, 60, "seconds kept back on every timed move",
     [](const Options& o) { return o.LagSeconds; }, [](Options& o, double v) { o.LagSeconds = v; }},
    {"time_extend", 1, 4, "longest timed move, times its planned time, while the root is unclear",
     [](const Options& o) { return o.TimeExtend; }, [](Options& o, double v) { o.TimeExtend = v; }},
    {"time_drop", 0, 1, "a drop of the winrate since our last move that makes the root unclear",
     [](const Options& o) { return o.TimeDrop; }, [](Options& o, double v) { o.TimeDrop = v; }},
    {"time_horizon", 0.25, 1, "own moves the main time is planned for, per empty point",
     [](const Options& o) { return o.TimeHorizon; }, [](Options& o, double v) { o.TimeHorizon = v; }},
    {"time_early_stop", 0, 1, "1: stop once the most visited move cannot be overtaken",
     [](const Options& o) { return o.EarlyStop ? 1.0 : 0.0; },
     [](Options& o, double v) { o.EarlyStop = v != 0; }, true},
    {"dynkomi", 0, 2, "komi of handicap games: 0 off, 1 linear, 2 situational",
     [](const Options& o) { return static_cast<double>(o.DynamicKomi.Type); },
     [](Options& o, double v) { o.DynamicKomi.Type = static_cast<DynamicKomiSettings::Mode>(v); }, true},
    {"dynkomi_white", 0, 1, "1: move the komi also when we give the stones (play White)",
     [](const Options& o) { return o.DynamicKomi.ForWhite ? 1.0 : 0.0; },
     [](Options& o, double v) { o.DynamicKomi.ForWhite = v != 0; }, true},
    {"dynkomi_stone", 0, 30, "points a handicap stone is worth at the start",
     [](const Options& o) { return o.DynamicKomi.PointsPerStone; },
     [](Options& o, double v) { o.DynamicKomi.PointsPerStone = v; }},
    {"dynkomi_end", 0, 1000, "move by which the real komi is played (0: 40, 100, 200 by size)",
     [](const Options& o) { return static_cast<double>(o.DynamicKomi.EndMove); },
     [](Options& o, double v) { o.DynamicKomi.EndMove = static_cast<int>(v); }, true},
    {"dynkomi_high", 0, 1, "situational: a winrate above this moves the komi against us",
     [](const Options& o) { return o.DynamicKomi.HighWinrate; },
     [](Options& o, double v) { o.DynamicKomi.HighWinrate = v; }},
    {"dynkomi_low", 0, 1, "situational: a winrate below this moves the komi for us",
     [](const Options& o) { return o.DynamicKomi.LowWinrate; },
     [](Options& o, double v) { o.DynamicKomi.LowWinrate = v; }},
    {"initial_width", 0, 361, "children a new node opens at once (0: the size's own)",
     [](const Options& o) { return static_cast<double>(o.Search.InitialWidth); },
     [](Options& o, double v) { o.Search.InitialWidth = static_cast<int>(v); }, true},
    {"widening_start", 0, 1000000, "games before a node opens its next child (0: the size's own)",
     [](const Options& o) { return static_cast<double>(o.Search.WideningStart); },
     [](Options& o, double v) { o.Search.WideningStart = static_cast<int>(v); }, true},
    {"widening_growth", 0, 10, "growth factor of the widening steps (0: the size's own)",
     [](const Options& o) { return o.Search.WideningGrowth; },
     [](Options& o, double v) { o.Search.WideningGrowth = v; }},
    {"prior_weight", 0, 100, "weight of the move priors in the selection (0: the size's own)",
     [](const Options& o) { return o.Search.PriorWeight; },
     [](Options& o, double v) { o.Search.PriorWeight = v; }},
    {"exploration_weight", 0, 10, "weight of the exploration term in the selection (0: the size's own)",
     [](const Options& o) { return o.Search.ExplorationWeight; },
     [](Options& o, double v) { o.Search.ExplorationWeight = v; }},
    {"amaf_weight", 0, 1000, "weight of the all-moves-as-first bonus in the selection (0: the size's own)",
     [](const Options& o) { return o.Search.AMAFBonusWeight; },
     [](Options& o, double v) { o.Search.AMAFBonusWeight = v; }},
    {"prior_offset", -1, 1000, "games the priors are worth at once in the selection (-1: the size's own)",
     [](const Options& o) { return o.Search.PriorOffset; },
     [](Options& o, double v) { o.Search.PriorOffset = v; }},
    {"nakade_fill", 0, 1, "1: the playouts may fill the last liberty shared with the opponent with a dead shape",
     [](const Options& o) { return o.Search.NakadeFillsSharedLiberty ? 1.0 : 0.0; },
     [](Options& o, double v) { o.Search.NakadeFillsSharedLiberty = v != 0; }, true},
};

// Default stream format, six significant digits: 0.25 stays 0.25, while the bound 1000000 is shown
// as 1e+06.
std::string Text(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

bool SetParam(Options& options, const std::string& name, const std::string& value,
              std::string& error) {
  for (const Param& p : Params) {
    if (name != p.Name) continue;
    char* end = nullptr;
    // Text of 32 characters or more is not parsed: end stays null and the check below refuses it.
    // strtod also takes exponents, so 1e3 counts as 1000.
    const double v = value.size() < 32 ? std::strtod(value.c_str(), &end) : NAN;
    // Empty text needs its own test, since strtod leaves end on the terminator and returns 0 for
    // it. The null test must come before end is read, and isfinite catches nan, which would pass
    // both range comparisons. A Whole row accepts 2.0 but not 2.5.
    if (value.empty() || !end || *end != '\0' || !std::isfinite(v) || v < p.Low || v > p.High ||
        (p.Whole && v != std::floor(v))) {
      error = name + " takes " + (p.Whole ? "a whole number" : "a number") + " from " +
              Text(p.Low) + " to " + Text(p.High);
      return false;
    }
    p.Set(options, v);
    return true;
  }
  error = "unknown parameter " + name;
  return false;
}

// The newline goes before every line but the first, so the text has no trailing newline, unlike
// the help.
std::string ParamValues(const Options& options) {
  std::string text;
  for (const Param& p : Params) text += (text.empty() ? "" : "\n") + std::string(p.Name) + " " + Text(p.Get(options));
  return text;
}

std::string ParamHelp() {
  // A default-constructed Options supplies the defaults, so the help follows the initial values in
  // the struct.
  const Options defaults;
  std::string text;
  for (const Param& p : Params) {
    std::string line = "  " + std::string(p.Name);
    // Pads to a common column of 18, with at least one space after longer names: with its indent
    // lag fills 5 characters and gets 13 spaces, while exploration_weight fills 20 and is widened
    // to 21.
    line.resize(std::max<size_t>(line.size() + 1, 18), ' ');
    text += line + p.Help + " (" + Text(p.Low) + " to " + Text(p.High) + ", default " +
            Text(p.Get(defaults)) + ")\n";
  }
  return text;
}

}  // namespace kairo::gtp
