// The 9x9 opening book, generated from data/OpeningBook9.txt by kairo book
// (see data/README.md). The keys hold only for the 9x9 build's hashes, so the
// other builds have no book.
#include "book/CGOBook.h"

namespace KR_NS {

#if KR_N == 9
namespace {
constexpr BookRecord Records[] = {
#include "OpeningBook9.inc"
};
constexpr int RecordCount = static_cast<int>(sizeof Records / sizeof Records[0]);

// A hand-edited table must still be sorted with no key twice.
constexpr bool StrictlyIncreasing() {
  for (int i = 1; i < RecordCount; ++i)
    if (Records[i - 1].Key >= Records[i].Key) return false;
  return true;
}
static_assert(StrictlyIncreasing(), "OpeningBook9.inc must list every key once, in increasing order");
}  // namespace
const BookRecord* const BuiltInBook = Records;
const int BuiltInBookSize = RecordCount;
#else
const BookRecord* const BuiltInBook = nullptr;
const int BuiltInBookSize = 0;
#endif

}  // namespace KR_NS
