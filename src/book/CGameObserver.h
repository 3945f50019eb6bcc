// Something told about the moves of games, the way a book is filled from
// game records. Every notification does nothing unless a subclass says so.
#pragma once

namespace KR_NS {

class CBoard;

class CGameObserver {
 public:
  // A new game starts.
  virtual void Begin() {}
  // Chooses what the following notifications stand for; returns index.
  virtual int SetIndex(int index) { return index; }
  // Two values about the game; no observer of ours uses them.
  virtual void SetValues(int, int) {}
  // move is about to be played on board.
  virtual void RecordMove(const CBoard&, int) {}
  // One value about the game; no observer of ours uses it.
  virtual void SetValue(int) {}
  virtual ~CGameObserver() = default;
};

}  // namespace KR_NS
