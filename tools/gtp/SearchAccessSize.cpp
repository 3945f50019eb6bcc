// The search access of one size build, compiled once per size like the
// engine: reads the build's engine instance and its search player.
#include <algorithm>
#include <cstdint>
#include <mutex>

#include "CEngine.h"
#include "search/CHashEntry.h"
#include "search/CMCNode.h"
#include "search/CMCTree.h"
#include "tactics/PlayoutRestrictions.h"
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

void GtpSeedSearch(unsigned long long seed) {
  if (!Engine) return;
  // Room for 256 threads per seed, so that no two seeds below 2^23 share a
  // policy seed; larger seeds are folded into that range by a mixing hash.
  constexpr unsigned long long Distinct = 1ULL << 23;
  unsigned long long folded = seed;
  if (folded >= Distinct) {
    folded ^= folded >> 33;
    folded *= 0xff51afd7ed558ccdULL;
    folded ^= folded >> 33;
    folded %= Distinct;
  }
  Engine->Player.Threads.SeedBase = static_cast<int>(folded * 256);
  Engine->Player.Threads.SeedPolicies();
  Engine->Player.BookPlayer.Seed(static_cast<int>(static_cast<uint32_t>(seed ^ (seed >> 32))));
}

void GtpSetAnalysing(bool on) {
  if (!Engine) return;
  Engine->Player.UseBook = !on;
  Engine->Player.CountRootStats = on;
}

bool GtpBookKnowsPosition() {
  if (!Engine) return false;
  CGOBookPlayer::Candidate candidates[A];
  kairo::CLock guard(&Engine->Lock);
  return Engine->Player.BookPlayer.ListCandidates(Engine->CurrentBoard, candidates) > 0;
}

void GtpSetPriors(int source, double networkShare) {
  if (!Engine) return;
  CMCTree& tree = Engine->Player.Tree;
  tree.Priors = static_cast<PriorSource>(source);
  tree.NetworkShare = static_cast<float>(networkShare);
}

// Read by the search when it starts; set between searches only.
void GtpSetAreaPlayouts(bool area) {
  if (Engine) Engine->Player.AreaPlayouts = area;
}

void GtpSetSearchOverrides(const kairo::gtp::SearchOverrides& o) {
  NakadeFillsSharedLiberty.store(o.NakadeFillsSharedLiberty, std::memory_order_relaxed);
  if (!Engine) return;
  CMCTree& tree = Engine->Player.Tree;
  constexpr SearchParameters own = ParametersOfSize();
  // Written only when they change: a search that runs reads them.
  auto set = [](auto& field, auto value) {
    if (field != value) field = value;
  };
  set(tree.InitialWidth, o.InitialWidth > 0 ? o.InitialWidth : own.InitialWidth);
  set(tree.WideningStart, o.WideningStart > 0 ? o.WideningStart : own.WideningStart);
  set(tree.WideningGrowth, o.WideningGrowth > 0 ? static_cast<float>(o.WideningGrowth) : own.WideningGrowth);
  set(tree.PriorWeight, o.PriorWeight > 0 ? static_cast<float>(o.PriorWeight) : own.PriorWeight);
  set(tree.ExplorationWeight,
      o.ExplorationWeight > 0 ? static_cast<float>(o.ExplorationWeight) : own.ExplorationWeight);
  set(tree.AMAFBonusWeight, o.AMAFBonusWeight > 0 ? static_cast<float>(o.AMAFBonusWeight) : own.AMAFBonusWeight);
  set(tree.PriorOffset, o.PriorOffset >= 0 ? static_cast<float>(o.PriorOffset) : own.PriorOffset);
}

void GtpSetKomiOffset(int halfPoints) {
  if (Engine) Engine->Player.KomiOffset = halfPoints;
}

void GtpClearCandidates() {
  std::lock_guard<std::mutex> guard(SnapshotLock);
  HaveSnapshot = false;
}

bool GtpRootCandidates(std::vector<kairo::gtp::Candidate>& candidates,
                       kairo::gtp::RootTerritory* territory) {
  std::lock_guard<std::mutex> guard(SnapshotLock);
  if (!HaveSnapshot) return false;
  for (const RootCandidate& c : Snapshot.Candidates) {
    kairo::gtp::Candidate out;
    out.Point = c.Move;
    out.Visits = c.Visits;
    out.Winrate = c.Visits > 0 ? std::clamp((c.Value + 1.0) / 2.0, 0.0, 1.0)
                               : std::clamp((Snapshot.RootValue + 1.0) / 2.0, 0.0, 1.0);
    out.Prior = std::clamp(static_cast<double>(c.Prior), 0.0, 1.0);
    out.Pv = c.PV;
    out.PvVisits = c.PVVisits;
    out.ScoredPlayouts = c.ScoredPlayouts;
    out.ScoreMean = c.ScoredPlayouts > 0 ? c.ScoreMean : Snapshot.ScoreMean;
    out.ScoreStdev = c.ScoredPlayouts > 0 ? c.ScoreStdev : Snapshot.ScoreStdev;
    candidates.push_back(std::move(out));
  }
  if (territory) {
    territory->Playouts = Snapshot.ScoredPlayouts;
    territory->ScoreMean = Snapshot.ScoreMean;
    territory->ScoreStdev = Snapshot.ScoreStdev;
    territory->Ownership.assign(Snapshot.Ownership.begin(), Snapshot.Ownership.end());
    territory->OwnershipStdev.assign(Snapshot.OwnershipStdev.begin(), Snapshot.OwnershipStdev.end());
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
