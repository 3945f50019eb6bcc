// The shared table of 3x3 shapes: numbering, symmetry classes, validity,
// property bits and the playout weights that must hold whatever the training.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board/CMiniPatterns.h"

namespace {

using namespace kairo;

// A code from a 3x3 picture, rows top to bottom ("#" own, "O" opponent,
// "." empty, "+" off-board; the centre is ignored), and atari marks.
int Code(const std::string& picture, int atari = 0) {
  // 9 characters: NW N NE / W centre E / SW S SE.
  auto v = [&](int i) { return static_cast<int>(std::string(".#O+").find(picture.at(i))); };
  // The ring runs counterclockwise from NE: NE, N, NW, W, SW, S, SE, E. The position in find's
  // string gives the value: 0 empty, 1 own, 2 opponent, 3 off-board.
  const int ring[8] = {v(2), v(1), v(0), v(3), v(6), v(7), v(8), v(5)};
  int code = atari;
  // Two bits for each neighbour: own stones at N and W alone give (1 << 2) + (1 << 6) = 68.
  for (int k = 0; k < 8; ++k) code |= ring[k] << (2 * k);
  return code;
}

TEST(ShapeTable, NumbersShapesBySmallestCode) {
  EXPECT_EQ(ShapeId[0], 0);
  std::set<int> ids;
  for (int c = 0; c < ShapeCodes; ++c) {
    const int id = ShapeId[c];
    if (id == InvalidShape) continue;
    ASSERT_GE(id, 0);
    ASSERT_LT(id, ShapeCount);
    ids.insert(id);
    // A shape's recorded code must be the minimum over all codes that share its id; the round trip
    // below shows that this code belongs to the shape.
    ASSERT_GE(c, ShapeSmallestCode[id]) << c;
  }
  // With each id already within 0 to ShapeCount - 1, an equal count means that no id is left
  // unused.
  EXPECT_EQ(ids.size(), static_cast<size_t>(ShapeCount));
  for (int s = 0; s < ShapeCount; ++s) {
    EXPECT_EQ(ShapeId[ShapeSmallestCode[s]], s);
    if (s > 0) {
      EXPECT_LT(ShapeSmallestCode[s - 1], ShapeSmallestCode[s]);
    }
  }
  // Codes 0..9 start the shapes but for 3 and 7, where NE alone is off-board.
  EXPECT_EQ(ShapeSmallestCode[5], 6);
  // Without 3 and 7 the smallest codes run 0, 1, 2, 4, 5, 6, 8, 9, so shape 5 has code 6 and shape
  // 7 has code 9.
  EXPECT_EQ(ShapeSmallestCode[7], 9);
}

TEST(ShapeTable, SymmetricImagesShareTheShapeAndItsProperties) {
  for (int c = 0; c < ShapeCodes; ++c) {
    const int id = ShapeId[c];
    ASSERT_EQ(IsValidShapeCode(c), id != InvalidShape) << c;
    // This runs for invalid codes too, so a symmetry can never turn an impossible code into a
    // legal one.
    for (int t = 1; t < 8; ++t) ASSERT_EQ(ShapeId[TransformShapeCode(t, c)], id) << c << " " << t;
    if (id != InvalidShape) {
      // Recomputing from every code, not just the smallest, shows that the property word does not
      // depend on which image it is computed from.
      ASSERT_EQ(ComputeShapeProperty(c), ShapeProperty[id]) << c;
      ASSERT_NE(ShapeId[SwapColours(c)], InvalidShape);
      ASSERT_EQ(SwapColours(SwapColours(c)), c);
    }
  }
  // A quarter turn moves the north-east neighbour to the north-west, N's mark to W.
  EXPECT_EQ(TransformShapeCode(3, Code("..." ".#." "..#")), Code("..#" "..." "..."));
  // This turn adds 2 to the ring index, modulo 8: SE goes from 6 to 0, which is NE, and N from 1
  // to 3, which is W. A mark has to travel with its stone, or the image would be an invalid code.
  EXPECT_EQ(TransformShapeCode(3, Code(".O." "..." "...", AtariN)), Code("..." "O.." "...", AtariW));
  // Colours are not exchanged by the symmetries.
  EXPECT_EQ(ShapeId[1], 1);
  EXPECT_EQ(ShapeId[2], 2);
  EXPECT_NE(ShapeId[Code(".#." "#.." "...")], ShapeId[SwapColours(Code(".#." "#.." "..."))]);
}

TEST(ShapeTable, RejectsImpossibleCodes) {
  // Each code breaks one rule. A stone in atari has the centre as its sole liberty, so an empty
  // ring point beside it contradicts the mark, and stones joined along the ring must carry the
  // same mark.
  struct Case {
    const char* why;
    int code;
  } cases[] = {
      {"atari mark on an empty point", Code(".........", AtariN)},
      {"atari mark on the frame", Code("+++" "..." "...", AtariN)},
      {"NE off-board alone on the top row", Code("..+" "..." "...")},
      {"two of the top row off-board", Code(".++" "..." "...")},
      {"frame on top and bottom", Code("+++" "..." "+++")},
      {"stone in atari touching an empty ring point", Code(".#." "..." "...", AtariN)},
      {"stones of one ring group marked differently", Code("##O" "#.." "O..", AtariN)},
  };
  for (const Case& c : cases) EXPECT_EQ(ShapeId[c.code], InvalidShape) << c.why;
  // Their legal counterparts.
  EXPECT_NE(ShapeId[Code("O#O" "..." "...", AtariN)], InvalidShape);
  // N and W are joined through NW and therefore share their liberties, so both marks are needed;
  // AtariN alone is refused above.
  EXPECT_NE(ShapeId[Code("##O" "#.." "O..", AtariN | AtariW)], InvalidShape);
  // Two adjacent sides off-board make a corner, whereas opposite sides cannot both be missing.
  EXPECT_NE(ShapeId[Code("+++" "+.." "+..")], InvalidShape);
  EXPECT_NE(ShapeId[Code("+++" "..." "...")], InvalidShape);
}

TEST(ShapeTable, PropertiesOfTellingPoints) {
  // One opponent diagonal leaves an eye intact in the open and two make it false; on the edge a
  // single one is enough.
  struct Case {
    const char* what;
    int code;
    // All bits of has must be set and all bits of lacks clear. Bits named in neither are not
    // checked, so a row need not list the whole property word.
    uint32_t has, lacks;
  } cases[] = {
      {"own eye", Code(".#." "#.#" ".#."), EyeShape, SuicideShape | FalseEyeShape},
      {"own eye with one opponent diagonal", Code("O#." "#.#" ".#."), EyeShape, FalseEyeShape},
      {"false eye: two opponent diagonals", Code("O#O" "#.#" ".#."), FalseEyeShape, EyeShape},
      {"false eye on the edge", Code("O#." "#.#" "+++"), FalseEyeShape, EyeShape},
      {"opponent's eye", Code(".O." "O.O" ".O."), SuicideShape, EyeShape | CaptureShape},
      {"ko capture", Code("#O#" "O.O" "#O#", AtariN), CaptureShape | KoShape, SuicideShape},
      {"throw-in with one liberty", Code("..." "O.O" ".O."), SingleLibShape | SelfAtariShape,
       SuicideShape},
      {"empty centre", Code("........."), LineShape, TwoEmptyShape | NakadeCandidate},
      {"inside own wall, two empty", Code("##." "#.." "#.."), TwoEmptyShape | NakadeCandidate,
       LineShape},
      {"between two own strings", Code("##O" "#.#" "O##"), TwoRunShape | FalseEyeShape,
       OwnWallShape | EyeShape},
  };
  for (const Case& c : cases) {
    const uint32_t w = ShapePropertyOf(c.code);
    EXPECT_EQ(w & c.has, c.has) << c.what;
    EXPECT_EQ(w & c.lacks, 0u) << c.what;
  }
  EXPECT_EQ(LibertyEstimate(ShapePropertyOf(0)), 4);
  // Own stones at N and S raise the estimate from 4 to 6, which is also the upper bound checked
  // for every shape below.
  EXPECT_EQ(LibertyEstimate(ShapePropertyOf(Code(".#." "..." ".#."))), 6);
  for (int s = 0; s < ShapeCount; ++s) EXPECT_LE(LibertyEstimate(ShapeProperty[s]), 6);
}

TEST(ShapeTable, PlayoutWeights) {
  // These pin exact weights by shape id, so they also depend on the numbering. Shape 5 is code 6
  // (NE opponent, N own) and shape 7 is code 9 (NE own, N opponent).
  EXPECT_EQ(ShapeWeight[0], 701u);
  EXPECT_EQ(ShapeWeight[1], 797u);
  EXPECT_EQ(ShapeWeight[2], 1344u);
  EXPECT_EQ(ShapeWeight[5], 8495u);
  EXPECT_EQ(ShapeWeight[7], 16601u);
  int zeroed = 0;
  for (int s = 0; s < ShapeCount; ++s) {
    // Either bit is enough to force the weight to zero; every other shape must keep at least 1, so
    // that it stays possible in a weighted choice.
    if (ShapeProperty[s] & (EyeShape | SuicideShape)) {
      ++zeroed;
      EXPECT_EQ(ShapeWeight[s], 0u) << s;
    } else {
      EXPECT_GE(ShapeWeight[s], 1u) << s;
      EXPECT_LE(ShapeWeight[s], 102972u) << s;
    }
  }
  // The fixed count catches a change in the property bits that the loop alone would accept, such
  // as no shape having either bit.
  EXPECT_EQ(zeroed, 132);
  EXPECT_EQ(ShapeWeightOf(Code(".#." "#.#" ".#.")), 0u);  // own eye
}

}  // namespace
