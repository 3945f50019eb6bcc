#include "book/CGOBookPlayer.h"

#include "board/CBoard.h"
#include "board/CTransform.h"

namespace KR_NS {

int CGOBookPlayer::ListCandidates(const CBoard& board, Candidate* out) const {
  // An empty book offers nothing; skip hashing every point under eight symmetries.
  if (!Book || Book->BookEntries.empty()) return 0;
  uint64_t seen[A];  // keys met so far, offered or not
  int seenCount = 0;
  int candidates = 0;
  for (int p = P - 1; p >= 1; --p) {
    if (board.tBoard[p] != EMPTY) continue;
    const uint64_t key = CanonicalMoveKey(board, p);
    const auto entry = Book->BookEntries.find(key);
    if (entry == Book->BookEntries.end()) continue;
    bool repeated = false;
    for (int i = 0; i < seenCount && !repeated; ++i) repeated = seen[i] == key;
    if (repeated) continue;
    seen[seenCount++] = key;
    const int64_t sum = int64_t{entry->second[0]} + entry->second[1] + entry->second[2];
    // A sum of 0 or less is never offered, whatever MinCount, so the total
    // the draw divides by is positive.
    if (sum >= MinCount && sum > 0) out[candidates++] = {p, sum};
  }
  return candidates;
}

int CGOBookPlayer::GenerateMove(CBoard& board) {
  Candidate candidates[A];
  const int count = ListCandidates(board, candidates);
  if (count == 0) return -1;
  uint64_t total = 0;
  for (int i = 0; i < count; ++i) total += static_cast<uint64_t>(candidates[i].Sum);

  const uint64_t r = Random.Next() % total;
  uint64_t running = 0;
  int chosen = candidates[count - 1].Point;
  for (int i = 0; i < count; ++i) {
    running += static_cast<uint64_t>(candidates[i].Sum);
    if (running > r) {
      chosen = candidates[i].Point;
      break;
    }
  }
  return board.Play(chosen, 0) == chosen ? chosen : -1;
}

}  // namespace KR_NS
