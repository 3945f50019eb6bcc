// The policy network: its input codes on a drawn position, the library's
// evaluation against the logits the trainer computed with PyTorch on the
// same weights, determinism, and the weights parser's refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "network/CPolicyNet.h"
#include "network/PolicyInput.h"

namespace KR_NS {
namespace {

using testing::At;
using testing::TestBoard;

// Codes are stored row by row without the frame, so this must undo Point(i % N + 1, i / N + 1),
// which the logits test uses. On 19x19, column 3 of the third row is 2 * 19 + 3 - 1 = 40, and 40
// leads back to column 3, row 3.
int Index(const char* point) {
  const int p = At(point);
  return row(p) * N + ColOf(p) - 1;
}

// Takes the mover's candidates in their order and plays the first one the board accepts; Play
// returns 0 for a refused move.
void PlayRandomly(CBoard& board, testing::RandomMover& mover, int moves) {
  int candidates[P];
  for (int i = 0; i < moves; ++i) {
    const int n = mover.Candidates(board, candidates);
    int k = 0;
    while (k < n && !board.Play(candidates[k], 0)) ++k;
    // Reached when the board refused every candidate or there were none, so each round still makes
    // a move and changes the side.
    if (k == n) board.Play(PASS, 0);
  }
}

TEST(PolicyInputTest, CodesOfAKoFight) {
  // Black's E2 captures D2; White may not retake at once.
  auto b = TestBoard::Make();
  CBoard& board = b->board;
  // Black and White alternate from D1. A9 is Black's move elsewhere, which lets White step into
  // D2, where E2 is the last liberty. Black's E2 then takes that stone and is itself left with D2
  // as its only liberty.
  for (const char* m : {"D1", "E1", "C2", "F2", "D3", "E3", "A9", "D2", "E2"})
    ASSERT_NE(board.Play(At(m), 0), 0) << m;
  ASSERT_EQ(board.ToMove, 1);
  // One byte per board point: the kind in the low bits, the liberties from bit 2 and the age of a
  // recent move from bit 5.
  uint8_t codes[A];
  PolicyCodes(board, codes);
  // White to move: the white stones are the own ones.
  EXPECT_EQ(codes[Index("E1")], CodeOwn | 1 << 2);
  // E3 touches black stones at D3 and E2, which leaves E4 and F3.
  EXPECT_EQ(codes[Index("E3")], CodeOwn | 2 << 2);
  EXPECT_EQ(codes[Index("F2")], CodeOwn | 3 << 2);
  EXPECT_EQ(codes[Index("E2")], CodeOpponent | 1 << 2 | 1 << 5);  // the last move, in atari
  // D2 is empty again, so it has no liberty count, but it keeps its mark as the second last move.
  EXPECT_EQ(codes[Index("D2")], CodeKo | 2 << 5);                 // captured, banned
  EXPECT_EQ(codes[Index("A9")] >> 5, 3);                          // the third last move
  EXPECT_EQ(codes[Index("A1")], 0);

  std::vector<float> planes(kairo::PolicyPlaneCount * P, 0.0f);
  // The second argument is 1 when Black is to move, hence 0 here. The planes are indexed by board
  // point, frame included, and plane k starts at k * P.
  ExpandPolicyCodes(codes, 0, planes.data(), P);
  auto plane = [&](int k, const char* point) { return planes[k * P + At(point)]; };
  for (int k = 0; k < kairo::PolicyPlaneCount; ++k) {
    EXPECT_EQ(plane(k, "E1"), k == 0 || k == 12 ? 1.0f : 0.0f) << k;
    EXPECT_EQ(plane(k, "E2"), k == 3 || k == 8 || k == 12 ? 1.0f : 0.0f) << k;
    EXPECT_EQ(plane(k, "D2"), k == 6 || k == 7 || k == 9 || k == 12 ? 1.0f : 0.0f) << k;
    EXPECT_EQ(planes[k * P], 0.0f);  // the frame is left alone
  }
  // The same codes with the other side to move: plane 11 becomes 1 even at A1, whose own code is
  // 0.
  ExpandPolicyCodes(codes, 1, planes.data(), P);
  EXPECT_EQ(plane(11, "A1"), 1.0f);
}

// Reference entries of this size: the codes, side to move and PyTorch's logits.
struct Reference {
  int Black;
  std::vector<uint8_t> Codes;
  std::vector<float> Logits;
};

// After a 12-byte header with the entry count at byte 8, each entry holds its board size (4
// bytes), the side to move (1), a code byte per point and a float per point. A missing file or
// wrong magic gives an empty list; a truncated one gives the entries before the cut.
std::vector<Reference> ReadReferences() {
  std::ifstream in(std::string(KAIRO_SOURCE_DIR) + "/data/PolicyReference.bin", std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  std::vector<Reference> out;
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "KRPR", 4) != 0) return out;
  uint32_t count;
  std::memcpy(&count, &bytes[8], 4);
  size_t at = 12;
  for (uint32_t e = 0; e < count; ++e) {
    uint32_t n;
    if (at + 5 > bytes.size()) break;
    std::memcpy(&n, &bytes[at], 4);
    // A 9x9 entry takes 5 + 81 + 324 = 410 bytes.
    const size_t points = size_t(n) * n, length = 5 + points + 4 * points;
    // The size is tested first, so a length that wrapped around for a huge n is never used.
    if (n > 19 || at + length > bytes.size()) break;
    if (int(n) == N) {
      Reference r;
      r.Black = bytes[at + 4];
      r.Codes.assign(&bytes[at + 5], &bytes[at + 5] + points);
      r.Logits.resize(points);
      // Copied bytewise because the floats need not be aligned: in a first entry of 9x9 they start
      // at byte 12 + 5 + 81 = 98.
      std::memcpy(r.Logits.data(), &bytes[at + 5 + points], 4 * points);
      out.push_back(std::move(r));
    }
    // Entries of other board sizes are stepped over too, as their length follows from their own n.
    at += length;
  }
  return out;
}

TEST(PolicyNetTest, EqualsTheTrainersLogits) {
  std::unique_ptr<CPolicyNet> net(new CPolicyNet());
  // Must come before the references are read: a build without weights skips, while one with
  // weights but no matching entry fails.
  if (!net->Available()) GTEST_SKIP() << "no policy network built in";
  const std::vector<Reference> references = ReadReferences();
  ASSERT_FALSE(references.empty()) << "data/PolicyReference.bin holds no " << N << "x" << N
                                   << " entry for the built-in weights";
  for (size_t e = 0; e < references.size(); ++e) {
    const Reference& r = references[e];
    float logits[P];
    net->EvaluateCodes(r.Codes.data(), r.Black, logits);
    for (int i = 0; i < A; ++i) {
      const float want = r.Logits[i];
      const float got = logits[Point(i % N + 1, i / N + 1)];
      // The margin grows with the logit: a value of 10 may be off by 0.002.
      ASSERT_NEAR(got, want, 1e-3f + 1e-4f * std::fabs(want)) << "entry " << e << " point " << i;
    }
  }
}

TEST(PolicyNetTest, SameBitsOnEveryEvaluator) {
  std::unique_ptr<CPolicyNet> a(new CPolicyNet()), b(new CPolicyNet());
  if (!a->Available()) GTEST_SKIP() << "no policy network built in";
  auto position = TestBoard::Make();
  auto other = TestBoard::Make();
  // Both positions draw on this one mover, so swapping the two calls below would change them.
  testing::RandomMover mover(7);
  PlayRandomly(position->board, mover, A / 2);
  PlayRandomly(other->board, mover, A / 3);
  float first[P], second[P], third[P];
  a->Evaluate(position->board, first);
  b->Evaluate(other->board, second);  // b's buffers hold another position before
  b->Evaluate(position->board, second);
  a->Evaluate(position->board, third);
  for (int p = 0; p < P; ++p) {
    // The arrays start uninitialised, and only board points are compared.
    if (!OnBoard(p)) continue;
    // Compares bits rather than values, so 0.0 and -0.0 would count as different.
    ASSERT_EQ(std::memcmp(&first[p], &second[p], sizeof(float)), 0) << PointText(p);
    ASSERT_EQ(std::memcmp(&first[p], &third[p], sizeof(float)), 0) << PointText(p);
  }
  // The softmax over some points sums to 1 and keeps the logits' order.
  const int moves[3] = {At("C3"), At("D4"), At("E5")};
  float prob[3];
  // The moves index the full logits array, while prob follows the order of moves.
  CPolicyNet::Softmax(first, moves, 3, prob);
  EXPECT_NEAR(prob[0] + prob[1] + prob[2], 1.0f, 1e-6f);
  EXPECT_EQ(prob[0] < prob[1], first[moves[0]] < first[moves[1]]);
}

TEST(PolicyWeightsTest, RefusesBadFiles) {
  // A well-formed net of 4 filters and 1 block, then broken copies of it.
  const uint32_t filters = 4, blocks = 1;
  // The magic is followed by four little-endian words: version at byte 4, planes at 8, filters at
  // 12 and blocks at 16. The weights start at byte 20.
  std::vector<unsigned char> good = {'K', 'R', 'P', 'N'};
  for (uint32_t v : {1u, uint32_t(kairo::PolicyPlaneCount), filters, blocks})
    for (int k = 0; k < 4; ++k) good.push_back(static_cast<unsigned char>(v >> (8 * k)));
  // Input convolution with its biases, two convolutions with biases per block, then the head's
  // weights and one bias. With 4 filters, a block takes 2 * (4 * 4 * 9 + 4) = 296 values.
  const size_t halves = filters * kairo::PolicyPlaneCount * 9 + filters +
                        blocks * 2 * (filters * filters * 9 + filters) + filters + 1;
  for (size_t i = 0; i < halves; ++i) {
    good.push_back(0x00);
    good.push_back(0x3c);  // 1.0
  }
  kairo::PolicyWeights w;
  std::string error;
  ASSERT_TRUE(kairo::ParsePolicyWeights(good.data(), good.size(), w, error)) << error;
  // The input convolution and the two of the single block.
  EXPECT_EQ(w.ConvWeights.size(), 3u);
  EXPECT_EQ(w.HeadBias, 1.0f);

  struct Case {
    const char* What;
    size_t At;
    int Value;  // byte written at At; -1 drops the last byte
  };
  // Byte 21 is the high byte of the first weight, so 0x7c turns 0x3c00 into 0x7c00, infinity as a
  // half float.
  const Case cases[] = {{"magic", 0, 'X'},          {"version", 4, 2},
                        {"planes", 8, 12},           {"filters not a multiple of 4", 12, 6},
                        {"length", 0, -1},           {"infinite value", 21, 0x7c}};
  for (const Case& c : cases) {
    std::vector<unsigned char> bad = good;
    if (c.Value < 0)
      bad.pop_back();
    else
      bad[c.At] = static_cast<unsigned char>(c.Value);
    EXPECT_FALSE(kairo::ParsePolicyWeights(bad.data(), bad.size(), w, error)) << c.What;
    EXPECT_FALSE(error.empty());
  }
  // Shorter than the magic itself.
  EXPECT_FALSE(kairo::ParsePolicyWeights(good.data(), 3, w, error));

  // The half floats the trainer writes: normal, subnormal, negative.
  EXPECT_EQ(kairo::HalfToFloat(0x3c00), 1.0f);
  EXPECT_EQ(kairo::HalfToFloat(0xc000), -2.0f);
  // The smallest subnormal: one unit of the 10-bit fraction at exponent -14.
  EXPECT_EQ(kairo::HalfToFloat(0x0001), std::ldexp(1.0f, -24));
  // The largest finite half: 2^15 * (1 + 1023/1024).
  EXPECT_EQ(kairo::HalfToFloat(0x7bff), 65504.0f);
}

}  // namespace
}  // namespace KR_NS
