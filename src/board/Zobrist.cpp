// The key tables, computed at compile time from the seeded generator in the
// order stones (highest index first), ko points, pass counts, sides.
#include "board/Zobrist.h"

#include "board/CRandom.h"

namespace KR_NS {

namespace {

struct ZobristTables {
  std::array<uint64_t, 2 * P + 1> Stone{};
  std::array<uint64_t, P> Ko{};
  std::array<uint64_t, 3> Pass{};
  std::array<uint64_t, 2> Side{};
};

constexpr ZobristTables MakeZobristTables() {
  ZobristTables t;
  kairo::CRandom64 random(0);
  for (int i = 2 * P; i >= 1; --i) t.Stone[i] = random.Next();
  for (int i = P - 1; i >= 0; --i) t.Ko[i] = random.Next();
  for (int i = 2; i >= 0; --i) t.Pass[i] = random.Next();
  for (int i = 1; i >= 0; --i) t.Side[i] = random.Next();
  return t;
}

constexpr ZobristTables Tables = MakeZobristTables();

}  // namespace

constexpr std::array<uint64_t, 2 * P + 1> StoneKeys = Tables.Stone;
constexpr std::array<uint64_t, P> KoKeys = Tables.Ko;
constexpr std::array<uint64_t, 3> PassKeys = Tables.Pass;
constexpr std::array<uint64_t, 2> SideKeys = Tables.Side;

}  // namespace KR_NS
