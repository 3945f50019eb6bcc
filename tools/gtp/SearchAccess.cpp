// Routes the search access to the size build that is current.
#include "SearchAccess.h"

#include "KR-Multi.h"
#include "network/PolicyWeights.h"

// Declares one size build's access functions inside that build's namespace. The definitions are
// compiled once per size, so parameter types changed here must change there too, or the link
// fails.
#define KAIRO_DECLARE_ACCESS(ns)                                         \
  namespace ns {                                                         \
  bool GtpRootCandidates(std::vector<kairo::gtp::Candidate>& candidates,   \
                         kairo::gtp::RootTerritory* territory);           \
  void GtpSetAnalysing(bool on);                                         \
  bool GtpBookKnowsPosition();                                           \
  void GtpSetSearchLog(std::ostream* stream);                            \
  int GtpEntryBytes();                                                   \
  void GtpEnableAnalysis();                                              \
  void GtpClearCandidates();                                             \
  void GtpDisableBook();                                                 \
  void GtpSeedSearch(unsigned long long seed);                           \
  void GtpSetPriors(int source, double networkShare);                    \
  void GtpSetAreaPlayouts(bool area);                                    \
  void GtpSetKomiOffset(int halfPoints);                                 \
  void GtpSetSearchOverrides(const kairo::gtp::SearchOverrides& overrides); \
  }
KAIRO_DECLARE_ACCESS(bs_9x9)
KAIRO_DECLARE_ACCESS(bs_13x13)
KAIRO_DECLARE_ACCESS(bs_19x19)
#undef KAIRO_DECLARE_ACCESS

namespace kairo::gtp {

// Both outputs are reset before the dispatch: the size build appends to candidates, and a false
// result must not leave an earlier position's data behind.
bool RootCandidates(std::vector<Candidate>& candidates, RootTerritory* territory) {
  candidates.clear();
  if (territory) *territory = RootTerritory{};
  switch (KR_GetBoardWidth()) {
    case 9: return bs_9x9::GtpRootCandidates(candidates, territory);
    case 13: return bs_13x13::GtpRootCandidates(candidates, territory);
    case 19: return bs_19x19::GtpRootCandidates(candidates, territory);
  }
  return false;
}

// Goes to all three builds rather than the current one, so the mode still holds after a change of
// board size.
void SetAnalysing(bool on) {
  bs_9x9::GtpSetAnalysing(on);
  bs_13x13::GtpSetAnalysing(on);
  bs_19x19::GtpSetAnalysing(on);
}

// Each build looks up its own current board in its own book, so only the build of the current
// width can answer.
bool BookKnowsPosition() {
  switch (KR_GetBoardWidth()) {
    case 9: return bs_9x9::GtpBookKnowsPosition();
    case 13: return bs_13x13::GtpBookKnowsPosition();
    case 19: return bs_19x19::GtpBookKnowsPosition();
  }
  return false;
}

void SetSearchLog(std::ostream* stream) {
  bs_9x9::GtpSetSearchLog(stream);
  bs_13x13::GtpSetSearchLog(stream);
  bs_19x19::GtpSetSearchLog(stream);
}

// Any width other than 9 or 13 gets the 19x19 figure, so the caller has a positive size in every
// case.
int EntryBytes() {
  switch (KR_GetBoardWidth()) {
    case 9: return bs_9x9::GtpEntryBytes();
    case 13: return bs_13x13::GtpEntryBytes();
  }
  return bs_19x19::GtpEntryBytes();
}

// A build whose engine instance does not exist yet ignores this call, so it has to come after the
// instances are created.
void EnableAnalysis() {
  bs_9x9::GtpEnableAnalysis();
  bs_13x13::GtpEnableAnalysis();
  bs_19x19::GtpEnableAnalysis();
}

void DisableBook() {
  bs_9x9::GtpDisableBook();
  bs_13x13::GtpDisableBook();
  bs_19x19::GtpDisableBook();
}

void SetPriors(int source, double networkShare) {
  bs_9x9::GtpSetPriors(source, networkShare);
  bs_13x13::GtpSetPriors(source, networkShare);
  bs_19x19::GtpSetPriors(source, networkShare);
}

bool HasPolicyNetwork() { return kairo::EmbeddedPolicyWeights() != nullptr; }

void SeedSearch(unsigned long long seed) {
  bs_9x9::GtpSeedSearch(seed);
  bs_13x13::GtpSeedSearch(seed);
  bs_19x19::GtpSeedSearch(seed);
}

// The same values go to every build, but each fills the unset ones from its own size, so one
// struct can give three different settings.
void SetSearchOverrides(const SearchOverrides& overrides) {
  bs_9x9::GtpSetSearchOverrides(overrides);
  bs_13x13::GtpSetSearchOverrides(overrides);
  bs_19x19::GtpSetSearchOverrides(overrides);
}

void SetAreaPlayouts(bool area) {
  bs_9x9::GtpSetAreaPlayouts(area);
  bs_13x13::GtpSetAreaPlayouts(area);
  bs_19x19::GtpSetAreaPlayouts(area);
}

// Counted in halves so that it stays a whole number: 13 shifts the komi by 6.5 points.
void SetKomiOffset(int halfPoints) {
  bs_9x9::GtpSetKomiOffset(halfPoints);
  bs_13x13::GtpSetKomiOffset(halfPoints);
  bs_19x19::GtpSetKomiOffset(halfPoints);
}

// Drops only the current build's snapshot; until its search hands over a new one, RootCandidates
// returns false.
void ClearCandidates() {
  switch (KR_GetBoardWidth()) {
    case 9: return bs_9x9::GtpClearCandidates();
    case 13: return bs_13x13::GtpClearCandidates();
    case 19: return bs_19x19::GtpClearCandidates();
  }
}

}  // namespace kairo::gtp
