/*
 * Decides from elapsed time and visit counts whether a timed search goes on; whether the root is
 * unclear matters only between the planned time and the limit.
 */
#include "SearchStop.h"

namespace kairo::gtp {

bool UnclearRoot(const StopInput& in, const std::vector<Candidate>& candidates) {
  if (candidates.empty()) return false;
  const Candidate* leader = &candidates[0];
  for (const Candidate& c : candidates)
    if (c.Visits > leader->Visits) leader = &c;
  if (in.PreviousWinrate >= 0 && leader->Winrate < in.PreviousWinrate - in.Drop) return true;
  for (const Candidate& c : candidates) {
    // With a share of 0.3 and a leader at 1000 visits, a rival counts from 300 visits.
    if (&c == leader || c.Visits < in.RivalShare * leader->Visits) continue;
    if (c.Winrate > leader->Winrate) return true;
  }
  return false;
}

const char* StopReason(const StopInput& in, const std::vector<Candidate>& candidates) {
  if (in.Elapsed >= in.Limit) return "limit";
  if (in.Elapsed >= in.Planned) return UnclearRoot(in, candidates) ? "" : "planned";
  if (!in.EarlyStop || candidates.size() < 1 || in.Elapsed <= 0) return "";
  int first = 0, second = 0, total = 0;
  for (const Candidate& c : candidates) {
    total += c.Visits;
    if (c.Visits > first) second = first, first = c.Visits;
    else if (c.Visits > second) second = c.Visits;
  }
  // A short look at the root first: a rate from a handful of playouts says
  // little.
  if (total < 200) return "";
  const double rate = total / in.Elapsed;
  // 1000 playouts in 2 seconds with 1 second left allow about 500 more, so the lead must exceed
  // 500.
  return first - second > rate * (in.Planned - in.Elapsed) ? "decided" : "";
}

}  // namespace kairo::gtp
