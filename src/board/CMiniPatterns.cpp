// Builds the shape table at load time: numbers the valid codes by symmetry
// class in increasing order of their smallest code, computes each class's
// property word and loads the playout weights compiled into the library.
#include "board/CMiniPatterns.h"

#include <cstring>
#include <initializer_list>

#include "FatalError.h"
#include "LearnedData.h"

KR_DECLARE_BLOB(kr_shape_weight)

namespace kairo {

// Indexed by the full code, atari marks included; the arrays below are indexed by the class id it
// yields.
int16_t ShapeId[ShapeCodes];
uint32_t ShapeProperty[ShapeCount];
int32_t ShapeSmallestCode[ShapeCount];
uint32_t ShapeWeight[ShapeCount];
uint32_t SettlingShapeWeight[ShapeCount];

namespace {

constexpr int Ring(int code, int k) { return (code >> (2 * k)) & 3; }
constexpr bool IsDirect(int k) { return (k & 1) != 0; }
// Atari mark of the direct neighbour at ring position k (N 1, W 3, S 5, E 7).
constexpr int AtariOf(int code, int k) { return (code >> (16 + k / 2)) & 1; }

constexpr int EMPTY = 0, OWN = 1, OPP = 2, EDGE = 3;

// Bit k set when ring position k is off-board.
int EdgeMask(int code) {
  int mask = 0;
  for (int k = 0; k < 8; ++k) mask |= (Ring(code, k) == EDGE) << k;
  return mask;
}

// Counts off-board points on the four sides of the ring, corners belonging to two sides. The frame
// is straight, so a side has none, all three, or one where it meets a full side. NE, N and NW
// together pass; N alone gives top = 1 with no full side beside it and fails.
bool FrameConsistentMask(int edgeMask) {
  int off[8];
  for (int k = 0; k < 8; ++k) off[k] = (edgeMask >> k) & 1;
  const int top = off[RingNE] + off[RingN] + off[RingNW];
  const int left = off[RingNW] + off[RingW] + off[RingSW];
  const int bottom = off[RingSW] + off[RingS] + off[RingSE];
  const int right = off[RingSE] + off[RingE] + off[RingNE];
  for (int side : {top, left, bottom, right})
    if (side == 2) return false;
  if (top == 1 && left != 3 && right != 3) return false;
  if (left == 1 && top != 3 && bottom != 3) return false;
  if (bottom == 1 && left != 3 && right != 3) return false;
  if (right == 1 && top != 3 && bottom != 3) return false;
  return !(top == 3 && bottom == 3) && !(left == 3 && right == 3);
}

// A direct neighbour marked in atari must be a stone whose ring-connected
// stones touch no empty ring point and whose direct stones carry the same mark.
bool AtariConsistent(int code) {
  if ((code & AtariBits) == 0) return true;  // no mark to contradict
  // An empty or off-board point cannot be in atari.
  for (int k = 1; k < 8; k += 2)
    if (AtariOf(code, k) && (Ring(code, k) == EMPTY || Ring(code, k) == EDGE)) return false;
  int v[8], flag[8];
  for (int k = 0; k < 8; ++k) {
    v[k] = Ring(code, k);
    flag[k] = IsDirect(k) ? AtariOf(code, k) : 1;
  }
  // The empty centre is already one liberty of each direct stone, so an empty ring point beside
  // its string would be a second and rules out atari. Equal neighbours pass a cleared flag on.
  // With N and NW own and W empty, NW is cleared, then N, so a mark on N is rejected.
  auto step = [&](int k, int prev) {
    if (v[k] == EMPTY || v[k] == EDGE)
      flag[k] = 0;
    else if (v[prev] == v[k])
      flag[k] &= flag[prev];
    else if (v[prev] == EMPTY)
      flag[k] = 0;
  };
  // Two laps in each direction let a flag cleared late in the first lap still reach stones near
  // the starting point.
  for (int s = 0; s < 16; ++s) step(s & 7, (s + 7) & 7);  // forwards from NE
  for (int s = 0; s < 16; ++s) {                           // backwards from NE
    const int k = (8 - s) & 7;
    step(k, (k + 1) & 7);
  }
  for (int k = 1; k < 8; k += 2)
    if (flag[k] != AtariOf(code, k)) return false;
  return true;
}

// Ring position maps of the eight symmetries: identity, quarter turns, reflections.
int RingImage(int t, int k) {
  static constexpr int shift[8] = {0, -2, 4, 2, 0, 2, 4, 6};
  // Adding 8 before masking keeps the value non-negative. All shifts are even, so direct positions
  // stay direct. For t = 2, N at 1 goes to 5, S; for t = 4, it goes to 7, E.
  return t < 4 ? (k + shift[t] + 8) & 7 : (shift[t] - k + 8) & 7;
}

// Byte tables of each symmetry: ring positions 0-3, ring positions 4-7, atari marks.
struct TransformTables {
  uint16_t Low[8][256];
  uint16_t High[8][256];
  uint8_t Atari[8][16];
};

// Precomputes where each byte of a code lands, so Apply needs three lookups instead of a loop over
// eight positions. The parts occupy separate bits and can simply be combined with OR.
void BuildTransformTables(TransformTables& tt) {
  for (int t = 0; t < 8; ++t) {
    for (int b = 0; b < 256; ++b) {
      int low = 0, high = 0;
      for (int k = 0; k < 4; ++k) {
        low |= ((b >> (2 * k)) & 3) << (2 * RingImage(t, k));
        high |= ((b >> (2 * k)) & 3) << (2 * RingImage(t, k + 4));
      }
      tt.Low[t][b] = static_cast<uint16_t>(low);
      tt.High[t][b] = static_cast<uint16_t>(high);
    }
    for (int m = 0; m < 16; ++m) {
      // Atari mark i belongs to ring position 2i + 1. Under the half turn, mark 0 goes from
      // position 1 to 5, which is mark 2.
      int image = 0;
      for (int i = 0; i < 4; ++i)
        if (m & (1 << i)) image |= 1 << (RingImage(t, 2 * i + 1) / 2);
      tt.Atari[t][m] = static_cast<uint8_t>(image);
    }
  }
}

inline int Apply(const TransformTables& tt, int t, int code) {
  return tt.Low[t][code & 0xFF] | tt.High[t][(code >> 8) & 0xFF] | (tt.Atari[t][code >> 16] << 16);
}

// Number of maximal circular runs of value x among the eight ring positions.
int Runs(const int v[8], int x) {
  int runs = 0;
  for (int k = 0; k < 8; ++k)
    if (v[k] == x && v[(k + 7) & 7] != x) ++runs;
  return runs;
}

// Assembles each word from its bytes, lowest first, so host byte order and alignment do not
// matter. A short blob leaves the remaining weights at 0, and an incomplete last word is ignored.
// ShapeProperty must already be filled for the zeroing at the end.
void LoadWeights() {
  const Blob blob = KR_BLOB(kr_shape_weight);
  const size_t bytes = blob.Size < sizeof ShapeWeight ? blob.Size : sizeof ShapeWeight;
  std::memset(ShapeWeight, 0, sizeof ShapeWeight);
  for (size_t i = 0; i + 4 <= bytes; i += 4) {
    const unsigned char* b = blob.Data + i;
    ShapeWeight[i / 4] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                         uint32_t(b[3]) << 24;
  }
  // Own eyes and suicide points are never chosen by the playout policy.
  for (int s = 0; s < ShapeCount; ++s)
    if (ShapeProperty[s] & (EyeShape | SuicideShape)) ShapeWeight[s] = 0;
}

// Eyes and suicide get 0 here, although RuleShapeWeight itself would return a positive value for
// them.
void BuildSettlingWeights() {
  for (int s = 0; s < ShapeCount; ++s)
    SettlingShapeWeight[s] = ShapeProperty[s] & (EyeShape | SuicideShape) ? 0 : RuleShapeWeight(s);
}

void BuildShapeTable() {
  static TransformTables tt;
  BuildTransformTables(tt);
  bool frameOk[256];
  for (int m = 0; m < 256; ++m) frameOk[m] = FrameConsistentMask(m);
  // Sets each 16-bit entry to -1, the mark for a code not yet numbered.
  std::memset(ShapeId, 0xFF, sizeof ShapeId);
  int count = 0;
  for (int code = 0; code < ShapeCodes; ++code) {
    // Codes are scanned upwards and a new class labels all its images at once, so the first
    // unnumbered code is the smallest of its class.
    if (ShapeId[code] != -1) continue;
    int id = InvalidShape;
    if (frameOk[EdgeMask(code)] && AtariConsistent(code)) {
      id = count++;
      // Keeps a surplus class from writing past the arrays before the count check below reports
      // it.
      if (id < ShapeCount) {
        ShapeProperty[id] = ComputeShapeProperty(code);
        ShapeSmallestCode[id] = code;
      }
    }
    ShapeId[code] = static_cast<int16_t>(id);
    for (int t = 1; t < 8; ++t) ShapeId[Apply(tt, t, code)] = static_cast<int16_t>(id);
  }
  FatalIf(count != ShapeCount, "ShapeCount != Shapes", "src/CMiniPatterns", 580);
  LoadWeights();
  BuildSettlingWeights();
}

// Built before the ordinary static initialisers of every unit, so that
// tables made at load time elsewhere may already use shapes.
struct ShapeTableBuilder {
  // The tables are plain zero-initialised arrays without constructors, so no later initialiser
  // wipes what is built here.
  ShapeTableBuilder() { BuildShapeTable(); }
} shapeTableBuilder __attribute__((init_priority(200)));

}  // namespace

bool IsValidShapeCode(int code) {
  // The range test comes first, so the other checks see codes with no bits beyond the ring and the
  // four marks.
  return code >= 0 && code < ShapeCodes && FrameConsistentMask(EdgeMask(code)) &&
         AtariConsistent(code);
}

// Gives the same result as Apply one position at a time, without needing the transform tables.
int TransformShapeCode(int t, int code) {
  int image = 0;
  for (int k = 0; k < 8; ++k) {
    const int j = RingImage(t, k);
    image |= Ring(code, k) << (2 * j);
    if (IsDirect(k) && AtariOf(code, k)) image |= 1 << (16 + j / 2);
  }
  return image;
}

// Judges a move in the centre for colour 1. Liberties after the move are estimated as empty direct
// points plus opponent stones in atari, which would be captured, plus empty diagonals next to an
// own direct stone.
uint32_t ComputeShapeProperty(int code) {
  int v[8];
  for (int k = 0; k < 8; ++k) v[k] = Ring(code, k);
  int n[4] = {0, 0, 0, 0}, d[4] = {0, 0, 0, 0};  // counts by value: direct, diagonal
  int oppAtari = 0, atariCount = 0, diagLibs = 0;
  bool canLive = false;
  for (int k = 0; k < 8; ++k) {
    if (!IsDirect(k)) {
      ++d[v[k]];
      if (v[k] == EMPTY && (v[(k + 1) & 7] == OWN || v[(k + 7) & 7] == OWN)) ++diagLibs;
      continue;
    }
    ++n[v[k]];
    const bool atari = AtariOf(code, k) != 0;
    atariCount += atari;
    if (v[k] == OPP && atari) ++oppAtari;
    // The move keeps a liberty through an empty point, an own string not in atari or a capture.
    if (v[k] == EMPTY || (v[k] == OWN && !atari) || (v[k] == OPP && atari)) canLive = true;
  }
  const int nEmpty = n[EMPTY], nOwn = n[OWN], nOpp = n[OPP], nEdge = n[EDGE];
  const int dOwn = d[OWN], dOpp = d[OPP], dEdge = d[EDGE];
  const int libs = nEmpty + oppAtari;
  const bool anyAtari = atariCount > 0;
  // EDGE has both colour bits, so it matches either side: own, own, edge, own gives 1, while own
  // beside opponent gives 0.
  const bool sameKind = (v[RingN] & v[RingE] & v[RingS] & v[RingW]) != 0;

  uint32_t w = 0;
  const bool suicide = nEmpty == 0 && !canLive;
  // In the open one opposing diagonal still leaves an eye; at the edge none is allowed.
  if (nEmpty == 0 && canLive && nOpp == 0 && !anyAtari && (dOpp == 0 || (dOpp == 1 && nEdge == 0)))
    w |= EyeShape;
  if (suicide) w |= SuicideShape;
  if (nEmpty == 0 && canLive && nOpp == 0 &&
      (anyAtari ? (dOpp == 1 || (dOpp == 2 && nEdge == 0)) : (dOpp >= 2 || (dOpp == 1 && nEdge > 0))))
    w |= FalseEyeShape;
  if (libs <= 2 && !suicide && libs + diagLibs <= 1) w |= SelfAtariShape;
  if (oppAtari > 0) w |= CaptureShape;
  if (atariCount == 1 && sameKind) w |= KoShape;
  // Three bits are enough, as the sum peaks at 6: two opposite own stones, two empty direct points
  // and four empty diagonals.
  w |= static_cast<uint32_t>((libs + diagLibs) & 7) << LibertyEstimateShift;
  if (Runs(v, OWN) == 1 && nEmpty == 0 && oppAtari == 0 && diagLibs == 0) w |= OwnWallShape;
  if (((Runs(v, OWN) == 2 && nOpp == 0) || (Runs(v, OPP) == 2 && nOwn == 0)) && nEmpty == 0 &&
      diagLibs == 0 && !anyAtari)
    w |= TwoRunShape;
  if (nEdge == 2 && ((nOpp == 2 && dOwn == 1) || (nOwn == 2 && dOpp == 1) ||
                     (nEmpty == 2 && (dOwn == 1 || dOpp == 1))))
    w |= CornerShape;
  if (nEmpty == 2) w |= TwoEmptyShape;
  if ((v[RingN] == EMPTY && v[RingS] == EMPTY) || (v[RingE] == EMPTY && v[RingW] == EMPTY))
    w |= LineShape;
  if (Runs(v, EMPTY) == 1 && nOpp == 0 && nEmpty > 0 && !anyAtari) w |= NakadeCandidate;
  if (!anyAtari && nEmpty == 1 &&
      ((nOwn == 0 && (dOpp == 3 || dOpp + dEdge == 4)) || (nOpp == 0 && (dOwn == 3 || dOwn + dEdge == 4))))
    w |= FollowUpShape;
  if (libs == 1 && oppAtari == 0 && nOwn == 0) w |= SingleLibShape;
  return w;
}

// The first cases depend on the numbering by smallest code, so changing the order of classes would
// move these weights to other shapes. After that the first matching rule wins: a capture outranks
// saving an own stone in atari, which outranks the self-atari penalty.
uint32_t RuleShapeWeight(int shape) {
  switch (shape) {
    case 0: return 701;
    case 1: return 797;
    case 2: return 1344;
    case 5: return 8495;
    case 7: return 16601;
  }
  const uint32_t property = ShapeProperty[shape];
  const int code = ShapeSmallestCode[shape];
  if (property & (EyeShape | SuicideShape)) return 1;
  if (property & CaptureShape) return 102972;
  int stones = 0, edges = 0;
  bool ownAtari = false;
  for (int k = 0; k < 8; ++k) {
    const int v = Ring(code, k);
    if (v == OWN || v == OPP) ++stones;
    if (IsDirect(k)) {
      if (v == EDGE) ++edges;
      if (v == OWN && AtariOf(code, k)) ownAtari = true;
    }
  }
  if (ownAtari) return 40000;
  if (property & SelfAtariShape) return 40;
  // Stones count over the whole ring but edges only on direct points. Three stones and one edge
  // give 701 * 4 / 2 = 1402, with any fraction dropped.
  return 701u * (1 + stones) / (1 + edges);
}

}  // namespace kairo
