/*
 * Interprets a byte string as a series of KR_ calls and checks each answer against its own record
 * of the game. The first byte picks the board size and whether playouts may run, and each further
 * step decodes one operation with its arguments. The engine is seen through its exports alone:
 * positions are read back point by point and compared with the last recorded one, and stone moves
 * also with a small rules implementation. A failed check throws out of the run and becomes the
 * returned text. Engine instances outlive an input, so every run first resets them. The writer at
 * the end builds such byte strings.
 */
#include "ExportSequence.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <sstream>

#include "KR-Multi.h"

namespace kairo::fuzz {

namespace {

// Each value lies outside even the largest point array, which is 21 * 21 = 441 points for 19x19.
constexpr int OutOfRange[8] = {-1, -2, INT_MIN, INT_MAX, 1 << 20, -(1 << 20), 1000, 442};

struct SizeCase {
  int width, height;
};
// The first three must stay sizes the engine accepts: Run starts every game on one of them, and
// Reset fails if the size is refused. The rest are reachable only through the size operation.
constexpr SizeCase SizeCodes[8] = {{9, 9},  {13, 13}, {19, 19},  {9, 13},
                                   {7, 7},  {0, 0},   {-1, 19}, {25, 25}};
constexpr int MemoryCodes[8] = {0, 1, 37, 1000, 20000, 100000, 4000000, -1};

// Calls that run playouts, allowed per input when its first byte allows them
// at all, so that most inputs run in a millisecond and none in more than a
// second or so.
constexpr int MaxSearches = 3;
constexpr int MaxEvaluations = 1;
constexpr int MaxFinalStatus = 1;

// Thrown by Fail and caught in RunExportSequence, so a check can give up from any depth.
struct Failure {
  std::string what;
};

// Whether the engine instances exist between two inputs.
bool InstancesLive = false;

// What the host can see of a position.
struct Snapshot {
  // Indexed by point, frame included: 0 empty, 1 Black, 2 White, 3 frame.
  std::vector<int> Stones;
  // Indexed by the colour of the captured stones, 0 for Black and 1 for White.
  int Prisoners[2] = {0, 0};
  int ToMove = 0;
  bool operator==(const Snapshot& o) const {
    return Stones == o.Stones && Prisoners[0] == o.Prisoners[0] &&
           Prisoners[1] == o.Prisoners[1] && ToMove == o.ToMove;
  }
};

// One entry for each thing KR_Undo takes back. A handicap entry is kept even if the position
// stayed the same.
struct RecordEntry {
  bool Handicap;
  int Point;
  Snapshot After;
};

// The outcome of a stone move by the rules alone.
struct RuleResult {
  // Ko is not among the kinds, since it depends on earlier positions; PlayMove deals with it.
  enum Kind { Occupied, Suicide, Legal } kind;
  std::vector<int> Stones;  // after the move, when legal
  int Captured = 0;
};

class Runner {
 public:
  Runner(const uint8_t* data, size_t size, bool playouts)
      : data_(data), size_(size), playouts_(playouts) {}

  // Playouts need both the caller's consent and the top bit of the first byte. 0x81, for example,
  // allows them and starts on 13x13. An empty input reads as 0: a 9x9 reset with no steps after
  // it.
  void Run() {
    uint8_t first = Byte();
    heavy_ = playouts_ && (first & 0x80) != 0;
    Reset(SizeCodes[(first & 0x7f) % 3]);
    while (pos_ < size_) Step();
  }

 private:
  // --- input ------------------------------------------------------------
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // High byte first. The two reads are separate statements because the operands of | have no fixed
  // order of evaluation.
  uint16_t Word() {
    int hi = Byte();
    return static_cast<uint16_t>(hi << 8 | Byte());
  }
  int Stride() const { return width_ + 2; }
  // The board plus a frame one point wide on every side: 121 points for 9x9, 441 for 19x19.
  int Points() const { return Stride() * Stride(); }
  bool IsPointIndex(int p) const { return p >= 0 && p < Points(); }
  bool IsFrame(int p) const {
    int r = p / Stride(), c = p % Stride();
    return r == 0 || c == 0 || r == Stride() - 1 || c == Stride() - 1;
  }
  // The top three bits choose the kind of point. 0 to 5 give a point on the board, 6 any index of
  // the array including the frame, 7 an index outside it. On 19x19, 1300 gives i = 1300 % 361 =
  // 217, so row 12, column 9 and point 12 * 21 + 9 = 261.
  int Decode(uint16_t v) const {
    int sel = v >> 13, low = v & 0x1fff;
    if (sel < 6) {
      int i = low % (width_ * width_);
      return (i / width_ + 1) * Stride() + i % width_ + 1;
    }
    if (sel == 6) return low % Points();
    return OutOfRange[low & 7];
  }

  // --- checks -----------------------------------------------------------
  template <typename... T>
  [[noreturn]] void Fail(const T&... parts) {
    // Names the last announced call, so an operation has to go through Call before it checks
    // anything.
    std::ostringstream out;
    out << "call " << calls_ << " (" << call_ << "), input byte " << pos_ << ": ";
    (out << ... << parts);
    throw Failure{out.str()};
  }
  void Expect(bool ok, const char* what) {
    if (!ok) Fail(what);
  }
  template <typename T>
  void ExpectEq(T got, T want, const char* what) {
    // Written with == rather than != so that T needs no other comparison; a NaN answer fails too.
    if (!(got == want)) Fail(what, ": got ", got, ", expected ", want);
  }
  // KAIRO_FUZZ_TRACE=1 prints every call, to read what a failing input did.
  void Call(const std::string& text) {
    // Runs before the export itself, so the trace already shows a call that crashes or hangs.
    ++calls_;
    call_ = text;
    static const bool trace = std::getenv("KAIRO_FUZZ_TRACE") != nullptr;
    if (trace) std::fprintf(stderr, "%d: %s\n", calls_, text.c_str());
  }
  static std::string Args(const char* name, int a) {
    return std::string(name) + "(" + std::to_string(a) + ")";
  }

  Snapshot Read() {
    Snapshot s;
    s.Stones.resize(Points());
    for (int p = 0; p < Points(); ++p) s.Stones[p] = KR_GetStone(p);
    s.Prisoners[0] = KR_GetPrisoners(0);
    s.Prisoners[1] = KR_GetPrisoners(1);
    s.ToMove = KR_GetPlayerToMove();
    return s;
  }

  // The stones form a legal position: frame where the frame is, stones or
  // empty points inside, and every string with a liberty.
  void CheckLegal(const Snapshot& s) {
    // This pass has to come first. Once the frame is known to hold only 3, no stone lies on it,
    // and the string walk below cannot step outside the array.
    for (int p = 0; p < Points(); ++p) {
      int v = s.Stones[p];
      if (IsFrame(p) ? v != 3 : (v < 0 || v > 2)) Fail("point ", p, " reads ", v);
    }
    std::vector<char> seen(Points(), 0);
    for (int p = 0; p < Points(); ++p) {
      // The shared seen array means each string is walked once, from its lowest point.
      if ((s.Stones[p] == 1 || s.Stones[p] == 2) && !seen[p] && Liberties(s.Stones, p, seen) == 0)
        Fail("the string at point ", p, " has no liberty");
    }
    Expect(s.ToMove == 0 || s.ToMove == 1, "side to move out of range");
    Expect(s.Prisoners[0] >= 0 && s.Prisoners[1] >= 0, "negative prisoners");
  }

  // Liberties of the string at p; marks its stones in seen and lists them in
  // members when asked. The liberty marks reuse one stamped array.
  int Liberties(const std::vector<int>& stones, int p, std::vector<char>& seen,
                std::vector<int>* members = nullptr) {
    // Point p must hold a stone, and stones must be framed, because neighbours are read without a
    // range check.
    const int colour = stones[p];
    // Fresh marks are 0 while stamps start at 1, so they match no walk. Raising the stamp makes
    // the marks of earlier walks stale without clearing the array.
    if (libMark_.size() != stones.size()) libMark_.assign(stones.size(), 0);
    const unsigned stamp = ++libStamp_;
    stack_.assign(1, p);
    int libs = 0;
    seen[p] = 1;
    while (!stack_.empty()) {
      int q = stack_.back();
      stack_.pop_back();
      if (members) members->push_back(q);
      for (int d : {1, -1, Stride(), -Stride()}) {
        int n = q + d;
        // The mark keeps a liberty shared by several stones from counting twice. A lone stone on
        // point 12 of a 9x9 board has neighbours 13, 11, 23 and 1; 11 and 1 are frame, so it has 2
        // liberties.
        if (stones[n] == 0 && libMark_[n] != stamp) {
          libMark_[n] = stamp;
          ++libs;
        } else if (stones[n] == colour && !seen[n]) {
          seen[n] = 1;
          stack_.push_back(n);
        }
      }
    }
    return libs;
  }

  // Captures are taken off before the liberties of the played stone are counted, so a move into a
  // surrounded point is legal if it captures. The range test must precede the lookup, and a frame
  // point holds 3 and so comes out as occupied.
  RuleResult ByTheRules(const std::vector<int>& before, int p, int colour) {
    RuleResult r{RuleResult::Occupied, before, 0};
    if (!IsPointIndex(p) || before[p] != 0) return r;
    r.Stones[p] = colour;
    for (int d : {1, -1, Stride(), -Stride()}) {
      int n = p + d;
      // A string touching p on two sides is not captured twice: after the first time its points
      // read 0 here.
      if (r.Stones[n] != 3 - colour) continue;
      std::vector<char> seen(Points(), 0);
      std::vector<int> members;
      if (Liberties(r.Stones, n, seen, &members) == 0) {
        for (int q : members) r.Stones[q] = 0;
        r.Captured += static_cast<int>(members.size());
      }
    }
    std::vector<char> seen(Points(), 0);
    r.kind = Liberties(r.Stones, p, seen) == 0 ? RuleResult::Suicide : RuleResult::Legal;
    return r;
  }

  // The position the engine is expected to show now. The reference points into record_ and does
  // not survive a push or pop.
  const Snapshot& Last() const { return record_.empty() ? base_ : record_.back().After; }

  // After a call that must not change the game.
  void CheckUnchanged() {
    if (!initialized_) return;
    Snapshot now = Read();
    if (!(now == Last())) Fail("the position changed");
  }

  // Asks about the first board point, a valid one, so that the answers can only come from the
  // missing instance and not from a bad index.
  void CheckWithoutInstance() {
    ExpectEq(KR_PlayMove(Stride() + 1), -1, "KR_PlayMove without instance");
    ExpectEq(KR_Undo(), 1, "KR_Undo without instance");
    ExpectEq(KR_GetStone(Stride() + 1), 3, "KR_GetStone without instance");
    ExpectEq(KR_GetKomi(), 0, "KR_GetKomi without instance");
    ExpectEq(KR_GetPrisoners(0), 0, "KR_GetPrisoners without instance");
    ExpectEq(KR_IsGameOver(), 0, "KR_IsGameOver without instance");
    Expect(KR_GetFinalStatus() == nullptr, "KR_GetFinalStatus without instance");
    ExpectEq(KR_GetExpectedOwner(Stride() + 1), 0.0f, "KR_GetExpectedOwner without instance");
  }

  // Instances are kept from one input to the next (making them starts a
  // search thread per size, which would cost more than most inputs): each
  // input empties the node tables, starts a new game of its size with komi 0
  // and forgets what it knew of the final status.
  void Reset(SizeCase size) {
    // The kept instances still carry the size, komi and game of the previous input, so all of
    // these are set anew. width_ must be set before FreshGame, which sizes the expected board by
    // it.
    KR_SetMemorySize(2000, true);
    if (!InstancesLive) KR_Initialize();
    InstancesLive = true;
    if (!KR_SetBoardSize(size.width, size.height)) Fail("KR_SetBoardSize refused a board size");
    KR_SetKomi(0);
    width_ = size.width;
    FreshGame();
    komi_ = 0;
    finalStatus_ = KR_GetFinalStatus();
    Expect(finalStatus_ != nullptr, "KR_GetFinalStatus is null after KR_Initialize");
    finalKnown_ = false;
    initialized_ = true;
  }

  // Resets only the expected game. The engine must already have started its new one, since the
  // closing check reads the position back.
  void FreshGame() {
    record_.clear();
    base_ = Snapshot();
    base_.Stones.assign(Points(), 0);
    for (int p = 0; p < Points(); ++p)
      if (IsFrame(p)) base_.Stones[p] = 3;
    ExpectFresh();
  }

  void ExpectFresh() {
    Snapshot now = Read();
    if (!(now == base_)) Fail("a new game does not start from the empty board");
  }

  // --- operations -------------------------------------------------------
  void Step() {
    // A byte below 128 is the high half of a move code, whose selector is then at most 3, so such
    // moves always land on the board. Bytes from 128 up are operations, and the modulo folds the
    // surplus values onto them.
    uint8_t b = Byte();
    if (b < 128) {
      PlayMove(Decode(static_cast<uint16_t>(b << 8 | Byte())));
      return;
    }
    switch ((b - 128) % OpCount) {
      case OpPass: PlayMove(0); break;
      case OpPlayRaw: PlayMove(Decode(Word())); break;
      case OpUndo: Undo(); break;
      case OpHandicap: Handicap(Decode(Word())); break;
      // The signed cast gives komi from -128 to 127; byte 0xFF means -1.
      case OpSetKomi: SetKomi(static_cast<int8_t>(Byte())); break;
      case OpNewGame: NewGame(); break;
      case OpSetBoardSize: SetBoardSize(SizeCodes[Byte() % 8]); break;
      case OpSetMemorySize: {
        uint8_t m = Byte();
        // The low seven bits choose the count and the top bit the shrink flag: 0x83 asks for 1000
        // entries with shrinking.
        SetMemorySize(MemoryCodes[(m & 0x7f) % 8], (m & 0x80) != 0);
        break;
      }
      case OpInitialize: Initialize(); break;
      case OpDestroy: Destroy(); break;
      case OpSelectMove: SelectMove(false); break;
      case OpSelectAndPlay: SelectMove(true); break;
      case OpEvaluate: Evaluate(); break;
      case OpStopThinking:
        Call("KR_StopThinking()");
        KR_StopThinking();
        break;
      case OpComputeFinalStatus: ComputeFinalStatus(); break;
      case OpFinalQueries: FinalQueries(); break;
      case OpGameQueries: GameQueries(); break;
      case OpExpectedOwner: ExpectedOwner(Decode(Word())); break;
      case OpExpectedScore: ExpectedScore(); break;
      case OpPrisoners: Prisoners(static_cast<int8_t>(Byte())); break;
      case OpStone: Stone(Decode(Word())); break;
    }
  }

  // The expected answers are 0 for played, 1 for ko, 2 for suicide, 3 for an occupied or off-board
  // point and -1 without an instance.
  void PlayMove(int p) {
    Call(Args("KR_PlayMove", p));
    int answer = KR_PlayMove(p);
    static const bool trace = std::getenv("KAIRO_FUZZ_TRACE") != nullptr;
    if (trace) std::fprintf(stderr, "  answer %d\n", answer);
    if (!initialized_) {
      ExpectEq(answer, -1, "answer without instance");
      return;
    }
    // A reference into record_, so it must not be used after the push_back calls below, which may
    // move the entries.
    const Snapshot& before = Last();
    Snapshot now = Read();
    CheckLegal(now);
    if (answer != 0) {
      if (!(now == before)) Fail("a refused move changed the position");
    }
    // Has to be handled before the rules: point 0 is a frame corner, which ByTheRules would call
    // occupied.
    if (p == 0) {
      ExpectEq(answer, 0, "a pass is never refused");
      Snapshot want = before;
      want.ToMove = 1 - before.ToMove;
      if (!(now == want)) Fail("a pass changed more than the side to move");
      record_.push_back({false, 0, now});
      return;
    }
    const int colour = before.ToMove + 1;
    RuleResult rule = ByTheRules(before.Stones, p, colour);
    switch (rule.kind) {
      case RuleResult::Occupied: ExpectEq(answer, 3, "move on an occupied or off-board point"); break;
      case RuleResult::Suicide: ExpectEq(answer, 2, "suicide"); break;
      case RuleResult::Legal:
        // A position can repeat only through a capture.
        if (answer == 1 && rule.Captured == 0) Fail("a move that captures nothing refused as ko");
        if (answer != 0 && answer != 1) Fail("a legal move refused with ", answer);
        break;
    }
    if (answer != 0) return;
    Snapshot want = before;
    want.Stones = rule.Stones;
    // The captured stones have the other colour. When Black (colour 1) takes two stones,
    // Prisoners[1], the count of White stones, grows by 2.
    want.Prisoners[2 - colour] += rule.Captured;
    want.ToMove = 1 - before.ToMove;
    if (!(now == want)) Fail("the position after the move differs from the rules' one");
    record_.push_back({false, p, now});
  }

  void Undo() {
    Call("KR_Undo()");
    int answer = KR_Undo();
    if (!initialized_) {
      ExpectEq(answer, 1, "answer without instance");
      return;
    }
    ExpectEq(answer, record_.empty() ? 1 : 0, "KR_Undo");
    // The check above guarantees an entry here, since 0 is accepted only when the record is not
    // empty.
    if (answer == 0) record_.pop_back();
    Snapshot now = Read();
    if (!(now == Last())) Fail("the position after undo differs from the one before the move");
  }

  // The resulting position is not predicted, only checked for legality, and what the engine shows
  // is recorded as the new expectation. Prisoners may grow but not shrink.
  void Handicap(int p) {
    Call(Args("KR_AddHandicapStone", p));
    KR_AddHandicapStone(p);
    if (!initialized_) return;
    Snapshot before = Last();
    Snapshot now = Read();
    CheckLegal(now);
    Expect(now.Prisoners[0] >= before.Prisoners[0] && now.Prisoners[1] >= before.Prisoners[1],
           "prisoners decreased");
    if (IsPointIndex(p)) {
      // Recorded even if nothing was placed, because undo, the count of passes and the final score
      // bound all go by entries.
      record_.push_back({true, p, now});
    } else if (!(now == before)) {
      Fail("a handicap stone outside the point array changed the position");
    }
  }

  void SetKomi(int komi) {
    Call(Args("KR_SetKomi", komi));
    KR_SetKomi(komi);
    if (!initialized_) return;
    komi_ = komi;
    ExpectEq(KR_GetKomi(), komi, "KR_GetKomi after KR_SetKomi");
    CheckUnchanged();
  }

  // Komi carries over. finalKnown_ is left as it is, so a computed final status is expected to
  // outlast the new game, whereas a change of size drops it.
  void NewGame() {
    Call("KR_NewGame()");
    KR_NewGame();
    if (!initialized_) return;
    FreshGame();
    ExpectEq(KR_GetKomi(), komi_, "komi after KR_NewGame");
  }

  void SetBoardSize(SizeCase size) {
    Call("KR_SetBoardSize(" + std::to_string(size.width) + ", " + std::to_string(size.height) + ")");
    bool ok = KR_SetBoardSize(size.width, size.height);
    bool supported = size.width == size.height &&
                     (size.width == 9 || size.width == 13 || size.width == 19);
    ExpectEq(ok, supported, "KR_SetBoardSize");
    // Followed even without an instance, because the size chosen then must still hold after the
    // next KR_Initialize.
    if (ok) width_ = size.width;
    ExpectEq(KR_GetBoardWidth(), width_, "KR_GetBoardWidth");
    ExpectEq(KR_GetBoardHeight(), width_, "KR_GetBoardHeight");
    if (!initialized_) return;
    if (!ok) {
      CheckUnchanged();
      return;
    }
    FreshGame();
    ExpectEq(KR_GetKomi(), komi_, "komi carried over to the new size");
    finalStatus_ = KR_GetFinalStatus();
    finalKnown_ = false;
  }

  void SetMemorySize(int entries, bool shrink) {
    Call("KR_SetMemorySize(" + std::to_string(entries) + ", " + (shrink ? "true" : "false") + ")");
    KR_SetMemorySize(entries, shrink);
    CheckUnchanged();
  }

  // A repeated call must leave game and komi alone. After KR_Destroy it must give an empty board
  // with komi 0, and the status pointer has to be fetched again.
  void Initialize() {
    Call("KR_Initialize()");
    KR_Initialize();
    ExpectEq(KR_GetBoardWidth(), width_, "the current size survives KR_Initialize");
    if (initialized_) {
      CheckUnchanged();
      ExpectEq(KR_GetKomi(), komi_, "komi after a repeated KR_Initialize");
      return;
    }
    initialized_ = true;
    InstancesLive = true;
    komi_ = 0;
    FreshGame();
    ExpectEq(KR_GetKomi(), 0, "komi of a new instance");
    finalStatus_ = KR_GetFinalStatus();
    Expect(finalStatus_ != nullptr, "KR_GetFinalStatus is null after KR_Initialize");
    finalKnown_ = false;
  }

  void Destroy() {
    Call("KR_Destroy()");
    KR_Destroy();
    initialized_ = false;
    // Makes the Reset of the next input create the instances again.
    InstancesLive = false;
    CheckWithoutInstance();
  }

  // All argument bytes are read before the early return, so the bytes that follow decode alike
  // whether or not the search runs.
  void SelectMove(bool play) {
    int playouts = 1 + Byte() % 64;
    uint8_t flags = Byte();
    // 1 to 4 threads, and now and then a count no machine should be asked for.
    constexpr int OddThreads[4] = {0, -5, 40, INT_MIN};
    // Flags from 224 up, one value in eight, take an odd count. 0x06 gives 1 + 2 = 3 threads with
    // resigning allowed; 0xE4 gives 0 threads, also with resigning allowed.
    int threads = (flags >> 3) >= 28 ? OddThreads[(flags >> 3) - 28] : 1 + (flags & 3);
    int mayResign = (flags >> 2) & 1;
    int secondsLeft = Byte() % 16 == 15 ? 1 : 0;
    if (!heavy_ || searches_ >= MaxSearches) return;
    ++searches_;
    Call("KR_SelectMove(" + std::to_string(playouts) + ", 0, " + std::to_string(secondsLeft) +
         ", " + std::to_string(mayResign) + ", " + std::to_string(threads) + ")");
    int move = KR_SelectMove(playouts, 0, secondsLeft, mayResign, threads);
    if (!initialized_) {
      ExpectEq(move, 0, "answer without instance");
      return;
    }
    // The search alone must not play its move; that is left to the PlayMove below.
    CheckUnchanged();
    if (move == -1) {
      Expect(mayResign != 0, "resigned although not allowed to");
      return;
    }
    if (move != 0) {
      if (!IsPointIndex(move) || Last().Stones[move] != 0) Fail("chose ", move, ", not an empty point");
    }
    if (play) {
      PlayMove(move);
      // PlayMove accepts a refusal for ko, but a move the engine chose itself has to be recorded
      // as played.
      if (record_.empty() || record_.back().Point != move) Fail("the chosen move ", move, " was refused");
    }
  }

  void Evaluate() {
    if (!heavy_ || evaluations_ >= MaxEvaluations) return;
    ++evaluations_;
    Call("KR_Evaluate()");
    double v = KR_Evaluate();
    // Phrased as a negated range so that NaN fails as well.
    if (!(v >= 0.0 && v <= 1.0)) Fail("KR_Evaluate answered ", v);
    if (!initialized_) ExpectEq(v, 0.0, "answer without instance");
    CheckUnchanged();
  }

  void ComputeFinalStatus() {
    if (!heavy_ || finalRuns_ >= MaxFinalStatus) return;
    ++finalRuns_;
    Call("KR_ComputeFinalStatus()");
    KR_ComputeFinalStatus();
    if (!initialized_) return;
    CheckUnchanged();
    finalKnown_ = true;
    finalScore_ = KR_GetFinalScore();
    // Position, handicap count and komi are kept with the score, because later checks must judge
    // the status by the game it was computed for, not by the current one.
    finalPosition_ = Last();
    finalHandicap_ = HandicapEntries();
    finalKomi_ = komi_;
    CheckFinalStatus();
  }

  // The pointer must stay the same between computations. The contents are checked only once a
  // computation of this run has filled them.
  void CheckFinalStatus() {
    const int* status = KR_GetFinalStatus();
    Expect(status == finalStatus_, "KR_GetFinalStatus moved");
    if (!finalKnown_) return;
    // The status of the position it was computed for; later moves keep it.
    const Snapshot& s = finalPosition_;
    for (int p = 0; p < Points(); ++p) {
      int v = status[p];
      if (v < 0 || v > 5) Fail("final status ", v, " at point ", p);
      if (IsFrame(p) && v != 4) Fail("final status ", v, " on frame point ", p);
      // A stone that stays is a stone of that colour.
      if ((v == 0 && s.Stones[p] != 1) || (v == 2 && s.Stones[p] != 2))
        Fail("final status ", v, " on point ", p, " holding ", s.Stones[p]);
    }
    // Allows two points per board point, prisoner and handicap entry, plus the size of the komi.
    // On 19x19 with komi 7 and nothing else this is 2 * 361 + 7 = 729.
    long bound = 2L * (width_ * width_ + s.Prisoners[0] + s.Prisoners[1] + finalHandicap_) +
                 std::labs(finalKomi_);
    if (std::labs(static_cast<long>(finalScore_)) > bound) Fail("final score ", finalScore_);
  }

  // Consecutive passes at the end of the replayed game. The replay puts a
  // White pass before a handicap stone when White is to move, a stone on an
  // occupied or frame point is not placed, so that pass can be the last play
  // of the position, and a handicap "stone" on point 0 is a Black pass.
  int TrailingPasses() const {
    int passes = 0;
    const Snapshot* before = &base_;
    for (const RecordEntry& e : record_) {
      // One entry can count twice: with White to move, a handicap on point 0 adds the White pass
      // and the Black one, which is enough for GameQueries to expect the game to be over.
      if (e.Handicap) {
        if (before->ToMove != 0) ++passes;
        if (e.Point == 0) {
          ++passes;
        } else if (e.After.Stones != before->Stones) {
          passes = 0;
        }
      } else {
        passes = e.Point == 0 ? passes + 1 : 0;
      }
      before = &e.After;
    }
    return passes;
  }

  int HandicapEntries() const {
    int n = 0;
    for (const RecordEntry& e : record_) n += e.Handicap;
    return n;
  }

  void FinalQueries() {
    Call("KR_GetFinalScore(), KR_GetFinalStatus()");
    int score = KR_GetFinalScore();
    if (!initialized_) {
      ExpectEq(score, 0, "answer without instance");
      Expect(KR_GetFinalStatus() == nullptr, "KR_GetFinalStatus without instance");
      return;
    }
    // Later moves do not change what the last computation kept.
    if (finalKnown_) ExpectEq(score, finalScore_, "KR_GetFinalScore");
    CheckFinalStatus();
  }

  void GameQueries() {
    Call("KR_IsGameOver(), KR_MoveShape(), KR_GetPlayerToMove(), KR_GetKomi()");
    int over = KR_IsGameOver();
    int shape = KR_MoveShape();
    int toMove = KR_GetPlayerToMove();
    int komi = KR_GetKomi();
    if (!initialized_) {
      // Komi is 0 here too, even if KR_SetKomi was called while no instance existed.
      ExpectEq(over + shape + toMove + komi, 0, "answers without instance");
      return;
    }
    size_t n = record_.size();
    ExpectEq(over, TrailingPasses() >= 2 ? 1 : 0, "KR_IsGameOver");
    if (shape & ~0x7d7ef) Fail("KR_MoveShape set bits ", shape);
    if (n > 0 && !record_.back().Handicap && record_.back().Point == 0)
      ExpectEq(shape, 0, "KR_MoveShape after a pass");
    ExpectEq(toMove, Last().ToMove, "KR_GetPlayerToMove");
    ExpectEq(komi, komi_, "KR_GetKomi");
  }

  // Points outside the array must also get an answer from 0 to 1.
  void ExpectedOwner(int p) {
    Call(Args("KR_GetExpectedOwner", p));
    float v = KR_GetExpectedOwner(p);
    if (!(v >= 0.0f && v <= 1.0f)) Fail("answered ", v);
    if (!initialized_) ExpectEq(v, 0.0f, "answer without instance");
  }

  void ExpectedScore() {
    Call("KR_GetExpectedScore()");
    float v = KR_GetExpectedScore();
    if (!initialized_) {
      ExpectEq(v, 0.0f, "answer without instance");
      return;
    }
    // On 9x9 with komi -7 the bound is 2 * (81 + 400) + 7 = 969. The comparison below is negated
    // so that NaN fails.
    float bound = 2.0f * (width_ * width_ + 400) + std::fabs(static_cast<float>(komi_));
    if (!(std::fabs(v) <= bound)) Fail("answered ", v);
  }

  // The colour comes from a signed byte, so negative and large values occur and must answer 0.
  void Prisoners(int colour) {
    Call(Args("KR_GetPrisoners", colour));
    int v = KR_GetPrisoners(colour);
    if (!initialized_ || (colour != 0 && colour != 1)) {
      ExpectEq(v, 0, "prisoners of no colour");
      return;
    }
    ExpectEq(v, Last().Prisoners[colour], "KR_GetPrisoners");
  }

  void Stone(int p) {
    Call(Args("KR_GetStone", p));
    int v = KR_GetStone(p);
    if (!initialized_ || !IsPointIndex(p)) {
      ExpectEq(v, 3, "stone outside the point array or without instance");
      return;
    }
    ExpectEq(v, Last().Stones[p], "KR_GetStone");
  }

  // Borrowed from the caller, which must keep the bytes alive during Run.
  const uint8_t* data_;
  size_t size_;
  bool playouts_;
  size_t pos_ = 0;
  int calls_ = 0;
  // Shown for failures in the first reset, which happens before any call is announced.
  std::string call_ = "start";

  bool heavy_ = false;
  bool initialized_ = false;
  int width_ = 19;
  int komi_ = 0;
  // The empty board under the record: what Last falls back to when every entry is undone.
  Snapshot base_;
  std::vector<RecordEntry> record_;
  // Owned by the engine; fetched again whenever the size changes or instances are made.
  const int* finalStatus_ = nullptr;
  bool finalKnown_ = false;
  int finalScore_ = 0;
  Snapshot finalPosition_;
  int finalHandicap_ = 0;
  int finalKomi_ = 0;
  // Counted per input, as each input gets its own Runner.
  int searches_ = 0, evaluations_ = 0, finalRuns_ = 0;
  std::vector<unsigned> libMark_;
  unsigned libStamp_ = 0;
  std::vector<int> stack_;
};

}  // namespace

// The inverse of Decode for board points, with columns and rows counted from 1. Column 3, row 4 on
// 9x9 gives 3 * 9 + 2 = 29, which decodes to point 4 * 11 + 3 = 47. Codes reach at most 360 on
// 19x19, so the high byte stays below 128 and reads as a move.
uint16_t OnBoardCode(int col, int row, int width) {
  return static_cast<uint16_t>((row - 1) * width + (col - 1));
}

// Must match what Run reads: (13, true) gives 0x81. Widths other than 9 and 13 are written as 19.
SequenceWriter::SequenceWriter(int width, bool heavy) : width_(width) {
  bytes_.push_back(static_cast<uint8_t>((width == 9 ? 0 : width == 13 ? 1 : 2) | (heavy ? 0x80 : 0)));
}

SequenceWriter& SequenceWriter::Move(int col, int row) {
  uint16_t code = OnBoardCode(col, row, width_);
  bytes_.push_back(static_cast<uint8_t>(code >> 8));
  bytes_.push_back(static_cast<uint8_t>(code & 0xff));
  return *this;
}

// op must be below 128, or the byte would wrap round and read as a move. The argument bytes the
// operation reads have to follow through Byte or Point.
SequenceWriter& SequenceWriter::Op(uint8_t op) {
  bytes_.push_back(static_cast<uint8_t>(128 + op));
  return *this;
}

SequenceWriter& SequenceWriter::Byte(uint8_t b) {
  bytes_.push_back(b);
  return *this;
}

// Takes the code as it is, so unlike Move it can name points off the board: 0xC000 decodes to
// point 0 and 0xE000 to -1. It belongs after an operation that reads a word.
SequenceWriter& SequenceWriter::Point(uint16_t code) {
  bytes_.push_back(static_cast<uint8_t>(code >> 8));
  bytes_.push_back(static_cast<uint8_t>(code & 0xff));
  return *this;
}

// An empty result means every check passed. Only Failure is turned into text; other exceptions go
// on to the caller.
std::string RunExportSequence(const uint8_t* data, size_t size, bool playouts) {
  try {
    Runner(data, size, playouts).Run();
  } catch (const Failure& f) {
    return f.what;
  }
  return std::string();
}

}  // namespace kairo::fuzz
