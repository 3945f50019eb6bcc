/*
 * Fills the book's map, either by counting observed moves or by loading ready records.
 */
#include "book/CGOBook.h"

#include "board/CTransform.h"

namespace KR_NS {

void CGOBook::RecordMove(const CBoard& board, int move) {
  if (Index < 0 || Index > 2) return;
  // try_emplace leaves an existing entry's counts alone, so repeats accumulate.
  Counts& counts = BookEntries.try_emplace(CanonicalMoveKey(board, move), Counts{0, 0, 0}).first->second;
  ++counts[Index];
}

void CGOBook::Insert(const BookRecord* records, int count) {
  for (int i = 0; i < count; ++i)
    BookEntries[records[i].Key] = {records[i].Count[0], records[i].Count[1], records[i].Count[2]};
}

}  // namespace KR_NS
