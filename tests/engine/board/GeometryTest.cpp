// Board geometry of each size build.
#include <gtest/gtest.h>

#include <set>

#include "board/Geometry.h"

namespace {

using namespace KR_NS;

TEST(Geometry, SizesAndNamedPoints) {
  EXPECT_EQ(S, N + 2);
  EXPECT_EQ(P, S * S);
  struct Named {
    int n;
    const char* text;
    int col, row;
    int point;
  } named[] = {{9, "A1", 1, 1, 12},      {9, "J1", 9, 1, 20},   {9, "A9", 1, 9, 100},
               {9, "J9", 9, 9, 108},     {19, "A1", 1, 1, 22},  {19, "T19", 19, 19, 418},
               {13, "A1", 1, 1, 16},     {13, "N13", 13, 13, 208}};
  for (const Named& c : named) {
    if (c.n != N) continue;
    EXPECT_EQ(Point(c.col, c.row), c.point);
    EXPECT_EQ(PointText(c.point), c.text);
  }
  EXPECT_EQ(PointText(0), "@0");
  EXPECT_EQ(PointText(Point(8, 3)), "H3");
  EXPECT_EQ(PointText(Point(9, 3)), "J3");  // no I column
  EXPECT_EQ(row(Point(1, 1)), 0);
  EXPECT_EQ(row(Point(N, N)), N - 1);
}

TEST(Geometry, TextOfEveryOnBoardPointIsDistinctAndOnBoardIsExact) {
  std::set<std::string> texts;
  int onBoard = 0;
  for (int p = 0; p < P; ++p) {
    if (!OnBoard(p)) continue;
    ++onBoard;
    texts.insert(PointText(p));
    EXPECT_EQ(PointText(p).find('I'), std::string::npos);
    EXPECT_EQ(row(p), p / S - 1);
  }
  EXPECT_EQ(onBoard, A);
  EXPECT_EQ(texts.size(), static_cast<size_t>(A));
  EXPECT_FALSE(OnBoard(0));
  EXPECT_FALSE(OnBoard(S));       // left frame column
  EXPECT_FALSE(OnBoard(P - 1));
}

TEST(Geometry, NeighbourTablesTurnAnticlockwise) {
  // A quarter turn anticlockwise moves every ring position by two places, and
  // the four-neighbour table's next direction ((i + 1) & 3) turns the same way.
  auto turn = [](int d) {  // (dx, dy) -> (-dy, dx)
    int dy = (d + S + 1) / S - 1, dx = d - dy * S;
    return dx * S - dy;
  };
  for (int k = 0; k < 8; ++k) EXPECT_EQ(turn(Dir8[k]), Dir8[(k + 2) % 8]);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(turn(Dir4[i]), Dir4[(i + 1) & 3]);
    EXPECT_EQ(Dir4[(i + 2) & 3], -Dir4[i]);
  }
  EXPECT_EQ(Dir8[1], S);  // north is up
  EXPECT_EQ(AtariBit[3], 0x10000);
}

}  // namespace
