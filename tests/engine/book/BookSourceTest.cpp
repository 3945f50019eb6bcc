// The book's text and the table generated from it: the committed table is
// the one the text gives, and faulty text is refused with the line at fault.
#include <gtest/gtest.h>

#if KR_N == 9

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "BookSource.h"
#include "book/CGOBook.h"

namespace {

using namespace KR_NS;

std::string ReadFile(const std::string& path) {
  // Binary mode keeps line endings as they are on disk, so the comparison below is byte for byte.
  // A file that cannot be opened reads as an empty string and shows up there as a mismatch.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(BookSource, CommittedTableIsTheOneTheTextGives) {
  const std::string dir = KAIRO_SOURCE_DIR "/data/";
  std::ifstream source(dir + "OpeningBook9.txt");
  ASSERT_TRUE(source) << "cannot read " << dir << "OpeningBook9.txt";
  std::string table, error;
  ASSERT_TRUE(book::GenerateBookTable(source, table, error)) << error;
  EXPECT_EQ(table, ReadFile(dir + "OpeningBook9.inc"))
      << "data/OpeningBook9.inc is out of date; from the source tree run\n"
         "  build/release/tools/kairo book data/OpeningBook9.txt data/OpeningBook9.inc";

  // And the build compiled that table in.
  std::ifstream again(dir + "OpeningBook9.txt");
  // Generating the table used up the first stream, so the text is parsed again from a second one.
  std::vector<book::SourceEntry> entries;
  ASSERT_TRUE(book::ReadBookSource(again, entries, error)) << error;
  // The generation above refuses repeated keys, so equal sizes plus a match for each entry mean
  // the compiled table holds nothing extra.
  ASSERT_EQ(static_cast<int>(entries.size()), BuiltInBookSize);
  for (const book::SourceEntry& e : entries) {
    bool found = false;
    // Matching goes by key because the text may list its entries in another order than the table.
    for (int i = 0; i < BuiltInBookSize; ++i)
      if (BuiltInBook[i].Key == e.Key) {
        found = true;
        EXPECT_EQ(BuiltInBook[i].Count[0], e.Count[0]) << "line " << e.Line;
        EXPECT_EQ(BuiltInBook[i].Count[1], e.Count[1]) << "line " << e.Line;
        EXPECT_EQ(BuiltInBook[i].Count[2], e.Count[2]) << "line " << e.Line;
      }
    EXPECT_TRUE(found) << "line " << e.Line;
  }
}

TEST(BookSource, EntriesAfterMovesAndSymmetricCopies) {
  // A later position, and the same pair seen through a symmetry, which
  // must not be listed twice.
  std::istringstream text(
      "# comment\n"
      "\n"
      "E5 C3 -> G7 1 2 3   # trailing comment\n"
      "pass E5 -> D4 2 0 0\n");
  std::string table, error;
  ASSERT_TRUE(book::GenerateBookTable(text, table, error)) << error;
  // The searched text starts after the key, so the check depends on neither the hash value nor the
  // order of the rows. It also shows that the trailing comment of the source line is dropped and
  // the moves are written in its place.
  EXPECT_NE(table.find("{1, 2, 3}},  // E5 C3 -> G7\n"), std::string::npos) << table;
  EXPECT_NE(table.find("{2, 0, 0}},  // pass E5 -> D4\n"), std::string::npos) << table;

  // Turning the 9x9 board by 180 degrees keeps E5 and swaps C3 with G7, so both lines describe one
  // entry. Their counts differ, which does not make them distinct.
  std::istringstream twice("E5 C3 -> G7 1 2 3\nE5 G7 -> C3 1 1 1\n");
  EXPECT_FALSE(book::GenerateBookTable(twice, table, error));
  EXPECT_EQ(error, "lines 1 and 2 give the same position and move (up to symmetry)");
}

TEST(BookSource, FaultyLinesAreRefusedByLine) {
  // Messages are compared in full, so their wording is fixed here. The second case opens with a
  // blank line to show that blank lines count towards the line number. A pass may stand in the
  // position, as in the test above, but not as the book move.
  const struct { const char* text; const char* error; } cases[] = {
      {"E5 D4\n", "line 1: no \"->\" between the position and the book move"},
      {"\n-> E5 1 2\n", "line 2: expected a move and three counts after \"->\""},
      {"-> E5 1 2 3 4\n", "line 1: expected a move and three counts after \"->\""},
      {"-> E5 1 -2 3\n", "line 1: a count outside 0..1000000"},
      {"-> E5 1 2 1000001\n", "line 1: a count outside 0..1000000"},
      {"K5 -> E5 1 2 3\n", "line 1: \"K5\" is not a point of the 9x9 board"},
      {"E5 E5 -> D4 1 1 1\n", "line 1: move E5 is not legal"},
      {"-> pass 1 1 1\n", "line 1: book move \"pass\" is not a point of the 9x9 board"},
      {"E5 -> E5 1 1 1\n", "line 1: book move E5 is not legal"},
  };
  for (const auto& c : cases) {
    std::istringstream text(c.text);
    std::string table, error;
    EXPECT_FALSE(book::GenerateBookTable(text, table, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace

#endif
