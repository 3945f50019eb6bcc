// When a timed search stops, decided from the root's candidates while it
// runs: early once the most visited move cannot be overtaken in the time
// left, late (up to a limit) while the root is unclear.
#pragma once

#include <vector>

#include "SearchAccess.h"

namespace kairo::gtp {

struct StopInput {
  double Elapsed = 0;   // seconds searched so far
  double Planned = 0;   // the move's planned time
  double Limit = 0;     // the longest the move may take (>= Planned)
  bool EarlyStop = false;
  // The winrate of the move chosen by the side's previous search (negative:
  // none) and the drop from it that makes the root unclear.
  double PreviousWinrate = -1;
  double Drop = 0.1;
  // A rival whose winrate beats the most visited move's makes the root
  // unclear while it has at least this share of the leader's visits.
  double RivalShare = 0.3;
};

// Why the search should stop now ("" keeps it running): "planned" at the
// planned time with a clear root, "limit" at the limit, "decided" when the
// leader's lead in visits is more than the playouts the rest of the planned
// time can give.
const char* StopReason(const StopInput& in, const std::vector<Candidate>& candidates);

// Whether the root is unclear: the winrate of the most visited move fell by
// more than the drop since the previous search, or a rival with enough
// visits has the better winrate.
bool UnclearRoot(const StopInput& in, const std::vector<Candidate>& candidates);

}  // namespace kairo::gtp
