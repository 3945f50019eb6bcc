// The search access of one size build, compiled once per size like the
// engine: reads the build's engine instance and its search player.
#include <algorithm>
#include <mutex>

#include "CEngine.h"
#include "search/CHashEntry.h"
#include "search/CMCNode.h"
#include "SearchAccess.h"

namespace KR_NS {

namespace {

// The latest snapshot of the root that the search handed over, kept here so
// that a new search starts with none rather than the last search's.
std::mutex SnapshotLock;
RootAnalysis Snapshot;
bool HaveSnapshot = false;

// Centiseconds between the search's refreshes of its root snapshot.
constexpr int RefreshInterval = 10;

}  // namespace

void GtpEnableAnalysis() {
  if (!Engine) return;
  Engine->Player.SetAnalysisInterval(RefreshInterval, [](const RootAnalysis& fresh) {
    std::lock_guard<std::mutex> guard(SnapshotLock);
    Snapshot = fresh;
    HaveSnapshot = true;
  });
}

void GtpDisableBook() {
  if (Engine) Engine->Player.Book.BookEntries.clear();
}

void GtpSeedSearch(int seed) {
  if (!Engine) return;
  // Room for 256 threads per seed, so that no two seeds share a policy seed.
  Engine->Player.Threads.SeedBase = seed * 256;
  Engine->Player.Threads.SeedPolicies();
  Engine->Player.BookPlayer.Seed(seed);
}

// Read by the search when it starts; set between searches only.
void GtpSetAreaPlayouts(bool area) {
  if (Engine) Engine->Player.AreaPlayouts = area;
}

void GtpSetKomiOffset(int halfPoints) {
  if (Engine) Engine->Player.KomiOffset = halfPoints;
}

void GtpClearCandidates() {
  std::lock_guard<std::mutex> guard(SnapshotLock);
  HaveSnapshot = false;
}

bool GtpRootCandidates(std::vector<kairo::gtp::Candidate>& candidates) {
  std::lock_guard<std::mutex> guard(SnapshotLock);
  if (!HaveSnapshot) return false;
  for (const RootCandidate& c : Snapshot.Candidates) {
    if (c.Visits <= 0) continue;
    kairo::gtp::Candidate out;
    out.Point = c.Move;
    out.Visits = c.Visits;
    out.Winrate = std::clamp((c.Value + 1.0) / 2.0, 0.0, 1.0);
    out.Prior = c.Prior;
    out.Pv = c.PV;
    candidates.push_back(std::move(out));
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const kairo::gtp::Candidate& a, const kairo::gtp::Candidate& b) {
                     return a.Visits > b.Visits;
                   });
  return true;
}

void GtpSetSearchLog(std::ostream* stream) {
  if (Engine) Engine->Player.Log.AttachStream(stream);
}

int GtpEntryBytes() {
  // An entry, and the node that about one entry in eight gets.
  return static_cast<int>(sizeof(CHashEntry) + sizeof(CMCNode) / 8);
}

}  // namespace KR_NS
