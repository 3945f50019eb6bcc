// The final-status judge of one size build, compiled once per size like the
// engine: works on the build's boards and territory players.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "CEngine.h"
#include "search/CMCSearchPlayer.h"
#include "CEvent.h"
#include "FinalStatusJudge.h"
#include "FinalStatusJudgeSize.h"
#include "tactics/PlayoutRestrictions.h"
#include "territory/CTerritoryPlayer.h"

namespace KR_NS {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor time of the calling thread, in seconds.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

// Lets side move first from board: the other side passes if it is to move,
// and the pass count starts afresh.
void GiveFirstMove(CBoard& board, int side) {
  board.Passes = 0;
  if (board.ToMove != side) {
    board.Play(PASS, 0);
    board.Passes = 0;
  }
}

// A stone is clear once this share of the playouts agrees on its owner.
constexpr double ClearShare = 0.85;
// Playouts per extra run and the most the extra runs may reach.
constexpr int ExtraRunPlayouts = 100;
constexpr int MostPlayouts = N == 19 ? 600 : 1000;
// Runs of ExtraRunPlayouts on the trained playout weights while a string is
// unclear, and the share of them below which such a string is dead.
constexpr int TrainedRuns = 3;
constexpr double TrainedDeadShare = 0.3;
// Careful play-outs of an unclear position, and the playouts of each move.
constexpr int MostPlayOuts = 6;
constexpr int SearchPlayouts = 48;
// The tree search of unclear strings on which the playouts disagree: the
// most share of the playouts a living string may have (it barely lives),
// the least share of the trained playouts a dead string may have (they
// leave it standing), the search's playouts, the processor time the
// judgement must still have to start it (a search takes at most about half
// of it), and the mean ownership of a string's stones (its colour's, -1..1)
// below which the attacker, moving first, kills it and above which it holds.
constexpr double WeakShare = 0.65;
constexpr double DoubtfulTrainedShare = 0.5;
constexpr int TreePlayouts = N == 19 ? 2000 : N == 13 ? 2000 : 1000;
constexpr double TreeReserve = N == 19 ? 0.6 : N == 13 ? 0.3 : 0.12;
constexpr double TreeDeadOwnership = -0.4;
constexpr double TreeLiveOwnership = 0.4;
// The reading of enclosed areas: their size, its depth and its positions.
constexpr int MostAreaPoints = 8;
// An area walled in by living strings: its points, and its empty points.
constexpr int MostWalledPoints = 16;
constexpr int MostWalledEmpty = 8;
constexpr int ReadingDepth = 24;
// A race of an enclosed group against short strings outside its area: the
// most liberties those strings have, and the bounds of their walk.
constexpr int MostRaceLiberties = 3;
constexpr int MostRaceMoves = 16;
constexpr int MostRaceStones = P;
// The smallest open region (touching both colours) that a count of a game
// in play shares out by the playouts rather than leave to nobody.
constexpr int MostClosedGap = 8;
// The largest eye of a group in seki: a larger region is territory.
constexpr int MostSekiEye = 3;
// The largest region that only one colour's living strings border and that
// is its territory whatever the playouts do there.
constexpr int MostEnclosedRegion = 8;
// A seki read out: the most liberties of each of its strings, its strings,
// and the liberties of them all.
constexpr int MostSekiLiberties = 4;
constexpr int MostSekiStrings = 6;
constexpr int MostSekiArea = 8;

double DefaultSeconds() { return N == 19 ? 1.0 : N == 13 ? 0.5 : 0.2; }

}  // namespace

struct CFinalStatusJudge::Counts {
  int Black[P] = {};
  int White[P] = {};
  int Neutral[P] = {};
  int Total = 0;

  void Add(const CTerritoryPlayer& t) {
    for (int p = 0; p < P; ++p) {
      Black[p] += t.BlackCount[p];
      White[p] += t.WhiteCount[p];
      Neutral[p] += t.NeutralCount[p];
    }
    Total += t.PlayoutsDone;
  }
  // Share of the playouts that left the stone of colour c at p standing.
  double Stays(int p, int c) const {
    return Total ? (c == BLACK ? Black[p] : White[p]) / static_cast<double>(Total) : 0.5;
  }
};

CFinalStatusJudge::CFinalStatusJudge()
    : Estimator(std::make_unique<CTerritoryPlayer>()),
      Mover(std::make_unique<CTerritoryPlayer>()),
      Sum(std::make_unique<Counts>()),
      TrainedSum(std::make_unique<Counts>()),
      Hist(std::make_unique<History>()),
      Given(std::make_unique<CBoard>()),
      Work(std::make_unique<CBoard>()),
      SekiHist(std::make_unique<History>()),
      SekiBoard(std::make_unique<CBoard>()),
      Boards(ReadingDepth) {}

CFinalStatusJudge::~CFinalStatusJudge() = default;

double CFinalStatusJudge::SearchOwnership(const CBoard& b, int attacker, int seed, double seconds,
                                          std::vector<float>& own) {
  // The engine's tree search from the position with the attacker to move:
  // TreePlayouts playouts on one thread from an empty tree, seeded, so that
  // the same position always gives the same ownership. Its playouts may
  // fill a dead shape's last shared liberty (the nakade rule of the
  // program's search), without which they keep standing groups whose eye
  // space the attacker kills. A watch stops it once its thread has taken
  // seconds of processor time, so that a slow machine cuts the search short
  // rather than overrun the budget, whatever else the host runs beside it.
  // Answers the processor time of the search's thread (the caller's own
  // share of the search is on the caller's clock).
  if (!Searcher) {
    Searcher = std::make_unique<CMCSearchPlayer>();
    Searcher->SetMemorySize(1 << 13);
    Searcher->Threads.SetThreadCount(1);
    Searcher->UseBook = false;
    Searcher->CountRootStats = true;
    Searcher->ResignThreshold = 101;
  }
  CMCSearchPlayer& s = *Searcher;
  const kairo::CThread& worker = s.Threads.Thread(0);
  const double start = worker.ProcessorSeconds();
  s.Threads.SeedBase = seed;
  s.Reset();
  s.PlayoutBudget = TreePlayouts;
  s.PlayoutBudgetOn = false;
  CBoard board = b;
  History hist = *b.HistoryPtr;
  board.HistoryPtr = &hist;
  GiveFirstMove(board, attacker);
  const TimeControl noClock{0, 300, 0, 0};
  const tsit situation{0, 1};
  std::atomic<bool> stop{false}, done{false};
  std::thread watch([&] {
    while (!done.load()) {
      if (worker.ProcessorSeconds() - start > seconds) {
        stop = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  const bool libraryRule = NakadeFillsSharedLiberty.exchange(true);
  s.Think(board, noClock, situation, true, &stop);
  NakadeFillsSharedLiberty = libraryRule;
  done = true;
  watch.join();
  // Root ownership, +1 the attacker's.
  const RootAnalysis a = s.RootCandidates(1);
  own.assign(P, 0.0f);
  if (a.Ownership.size() == static_cast<size_t>(P)) own = a.Ownership;
  return worker.ProcessorSeconds() - start;
}

void CFinalStatusJudge::Strings(const CBoard& b) {
  // String of each stone as the list of its stones, by the board's ids.
  StringOf.assign(P, -1);
  Members.clear();
  for (int p = 0; p < P; ++p) {
    const int c = b.tBoard[p];
    if (c != BLACK && c != WHITE) continue;
    const int id = b.tString[p];
    if (StringOf[id] < 0) {
      StringOf[id] = static_cast<int>(Members.size());
      Members.emplace_back();
    }
    StringOf[p] = StringOf[id];
    Members[StringOf[p]].push_back(p);
  }
}

double CFinalStatusJudge::StringShare(int s) const { return StringShare(s, *Sum); }

double CFinalStatusJudge::StringShare(int s, const Counts& counts) const {
  double sum = 0;
  const int c = Given->tBoard[Members[s][0]];
  for (int p : Members[s]) sum += counts.Stays(p, c);
  return sum / Members[s].size();
}

int CFinalStatusJudge::Region(const CBoard& b, const std::vector<char>& living, int p0, int id,
                              std::vector<int>& region, std::vector<int>& list) const {
  // The points not living that connect to p0 (empty points and dead
  // stones), numbered id in region and listed in list; returns the colours
  // of the living stones around them, BLACK, WHITE, both (BLACK | WHITE) or
  // EMPTY for none.
  const int* t = b.tBoard;
  int border = EMPTY;
  list.assign(1, p0);
  region[p0] = id;
  for (size_t i = 0; i < list.size(); ++i) {
    for (int d : Dir4) {
      const int q = list[i] + d;
      if (!OnBoard(q)) continue;
      if (living[q]) {
        border |= t[q];
      } else if (region[q] < 0) {
        region[q] = id;
        list.push_back(q);
      }
    }
  }
  return border;
}

bool CFinalStatusJudge::CanFill(const CBoard& b, int p, int colour) {
  // Whether colour may play p without leaving its stone in atari (a capture
  // always may).
  *Work = b;
  Work->ToMove = colour - 1;
  Work->Kos = 0;
  if (Work->tBoard[p] != EMPTY || !Work->PlayStone(p, AllowRepetition)) return false;
  return Work->CapturedStones > 0 || Work->tLibs[Work->tString[p]] >= 2;
}

bool CFinalStatusJudge::SekiPoint(const CBoard& b, int p) {
  // An empty point next to stones of both colours that neither may fill.
  bool black = false, white = false;
  for (int d : Dir4) {
    black |= b.tBoard[p + d] == BLACK;
    white |= b.tBoard[p + d] == WHITE;
  }
  return black && white && !CanFill(b, p, BLACK) && !CanFill(b, p, WHITE);
}

bool CFinalStatusJudge::SekiString(const CBoard& b, int s) {
  // A string in seki: it touches a point that neither side may fill, and
  // neither side may fill any of its liberties, so nobody can approach it.
  bool shared = false, any = false;
  for (int p : Members[s])
    for (int d : Dir4) {
      const int q = p + d;
      if (b.tBoard[q] != EMPTY) continue;
      any = true;
      if (CanFill(b, q, BLACK) || CanFill(b, q, WHITE)) return false;
      shared |= SekiPoint(b, q);
    }
  return any && shared;
}

int CFinalStatusJudge::SearchedMove(CBoard& b) {
  // The territory player's first-move search over the legal moves near the
  // unclear strings and the pass, SearchPlayouts playouts; the most tried
  // move is played.
  CTerritoryPlayer& t = *Mover;
  t.Candidates[0] = PASS;
  t.CandidateCount = 1;
  *Work = b;
  const int own = ColourOfSide(b.ToMove);
  for (int p : Near) {
    // Never into an own eye: a point whose neighbours are all own stones.
    bool eye = true;
    for (int d : Dir4) eye &= b.tBoard[p + d] == own || b.tBoard[p + d] == OFFBOARD;
    if (eye || Work->tBoard[p] != EMPTY || !Work->PlayStone(p, 0)) continue;
    *Work = b;
    t.Candidates[t.CandidateCount++] = p;
  }
  t.Run(b, true);
  int best = PASS;
  for (int p = P - 1; p > 0; --p)
    if (t.FirstMoveCount[p] > t.FirstMoveCount[best]) best = p;
  if (!b.Play(best, 0)) {
    best = PASS;
    b.Play(PASS, 0);
  }
  return best;
}

bool CFinalStatusJudge::PlayOut(const CBoard& start, int firstSide, int seed, double deadline,
                                std::vector<char>& survived) {
  // Both sides play searched moves, passes allowed, until two passes in a
  // row; then each unclear string has survived when its stones still stand
  // and the playouts of the end position leave them to their colour (or they
  // touch a point of a seki).
  CBoard board = start;  // the play-out's own board
  Mover->Seed(seed);
  Mover->PlayoutsPerRun = SearchPlayouts;
  GiveFirstMove(board, firstSide);
  const int most = std::min(A, 2 * static_cast<int>(Near.size()) + 10);
  for (int moves = 0; board.Passes < 2; ++moves) {
    // A move starts only while it and the end position's playouts, each
    // no longer than the longest move so far, fit before the deadline.
    const double now = ThreadSeconds();
    if (moves >= most || now + 2 * LongestMove > deadline) return false;
    SearchedMove(board);
    LongestMove = std::max(LongestMove, ThreadSeconds() - now);
  }
  Mover->Run(board, false);
  survived.assign(Members.size(), 0);
  for (int s : Unclear) {
    const int c = start.tBoard[Members[s][0]];
    int standing = 0, owned = 0;
    for (int p : Members[s]) {
      if (board.tBoard[p] != c) continue;
      ++standing;
      const int own = c == BLACK ? Mover->BlackCount[p] : Mover->WhiteCount[p];
      const int other = c == BLACK ? Mover->WhiteCount[p] : Mover->BlackCount[p];
      if (own > other) ++owned;
    }
    bool alive = 2 * standing > static_cast<int>(Members[s].size()) &&
                 2 * owned > static_cast<int>(Members[s].size());
    if (!alive && 2 * standing > static_cast<int>(Members[s].size())) {
      for (int p : Members[s])
        for (int d : Dir4)
          if (board.tBoard[p + d] == EMPTY && SekiPoint(board, p + d)) alive = true;
    }
    survived[s] = alive;
  }
  return true;
}

int CFinalStatusJudge::Solve(int depth, int passes) {
  // Whether the attacker captures the target string from Boards[depth]:
  // 1 yes, 0 no, -1 not known within the limits. Moves are the empty points
  // of the area and the pass; two passes in a row end the fight.
  CBoard& b = Boards[depth];
  if (b.tBoard[Target] != TargetColour) return 1;
  if (passes >= 2) return 0;
  // A racing string captured: the target has won its race (or gained room
  // that the reading does not follow, so it is taken to live).
  for (int r : Racing)
    if (b.tBoard[r] != Opponent(TargetColour)) return 0;
  if (depth + 1 >= static_cast<int>(Boards.size()) || ++Nodes > MostNodes) return -1;
  const uint64_t key = b.StoneHash ^ (b.ToMove ? 0x9e3779b97f4a7c15ull : 0) ^
                       (static_cast<uint64_t>(passes) << 62) ^
                       (b.Kos ? static_cast<uint64_t>(b.tKo[0]) * 0x100000001b3ull : 0);
  const auto known = Solved.find(key);
  if (known != Solved.end()) return known->second;
  const bool attacking = ColourOfSide(b.ToMove) != TargetColour;
  bool unknown = false;
  int result = attacking ? 0 : 1;
  // Against racing strings the target's side tries their liberties first;
  // the attacker plays them only to save a string in atari (fewer moves for
  // the attacker can only leave the target alive, never wrongly dead).
  int race[MostRaceMoves];
  const int raceMoves = Racing.empty() ? 0 : RaceMoves(b, attacking, race);
  const size_t moves = Area.size() + raceMoves;
  for (size_t i = 0; i <= moves; ++i) {
    const size_t j = attacking || raceMoves == 0 ? i : (i + Area.size()) % moves;  // race first
    const int m = i == moves ? PASS : j < Area.size() ? Area[j] : race[j - Area.size()];
    if (m != PASS && b.tBoard[m] != EMPTY) continue;
    CBoard& next = Boards[depth + 1];
    next = b;
    if (!next.Play(m, 0)) continue;
    const int r = Solve(depth + 1, m == PASS ? passes + 1 : 0);
    if (r < 0) {
      unknown = true;
    } else if (attacking && r == 1) {
      result = 1;
      break;
    } else if (!attacking && r == 0) {
      result = 0;
      break;
    }
  }
  if (unknown && result == (attacking ? 0 : 1)) result = -1;
  if (result >= 0) Solved[key] = result;
  return result;
}

int CFinalStatusJudge::RaceMoves(const CBoard& b, bool attacking, int* moves) const {
  // The liberties outside the area of the racing strings still standing
  // (for the attacker, only of those in atari), at most MostRaceMoves; the
  // strings are walked from their stone.
  int count = 0;
  int stack[MostRaceStones];
  char seen[P] = {};
  for (int anchor : Racing) {
    const int c = b.tBoard[anchor];
    if ((c != BLACK && c != WHITE) || seen[anchor]) continue;
    if (attacking && b.tLibs[b.tString[anchor]] > 1) continue;
    int top = 0;
    stack[top++] = anchor;
    seen[anchor] = 1;
    while (top > 0) {
      const int p = stack[--top];
      for (int d : Dir4) {
        const int q = p + d;
        if (seen[q]) continue;
        if (b.tBoard[q] == c && top < MostRaceStones) {
          seen[q] = 1;
          stack[top++] = q;
        } else if (b.tBoard[q] == EMPTY && count < MostRaceMoves &&
                   std::find(Area.begin(), Area.end(), q) == Area.end()) {
          seen[q] = 1;
          moves[count++] = q;
        }
      }
    }
  }
  return count;
}

int CFinalStatusJudge::Fight(const CBoard& b, int target, int toMove) {
  Target = target;
  TargetColour = b.tBoard[target];
  Solved.clear();
  Nodes = 0;
  Boards[0] = b;
  Boards[0].Passes = 0;
  Boards[0].Kos = 0;
  if (Boards[0].ToMove != toMove) {
    Boards[0].Play(PASS, 0);
    Boards[0].Passes = 0;
  }
  return Solve(0, 0);
}

void CFinalStatusJudge::Liberties(const CBoard& b, int s, std::vector<int>& out) const {
  out.clear();
  for (int p : Members[s])
    for (int d : Dir4)
      if (b.tBoard[p + d] == EMPTY && std::find(out.begin(), out.end(), p + d) == out.end())
        out.push_back(p + d);
}

bool CFinalStatusJudge::SekiByReading(const CBoard& b, int p, std::vector<int>& forced) {
  // The strings around p and their liberties, then in turn every string
  // next to one of those liberties and its own: a fight shut in, which no
  // move elsewhere changes. Each string must be short of liberties. When
  // every string of it stands whoever attacks first (its liberties the only
  // moves), it is a seki, though some of its liberties may be filled safely
  // (a string that joins a neighbour).
  const int* t = b.tBoard;
  std::vector<int> cluster, libs;
  auto add = [&](int s) {
    if (std::find(cluster.begin(), cluster.end(), s) != cluster.end()) return true;
    Liberties(b, s, libs);
    if (forced[s] >= 0 || libs.size() > static_cast<size_t>(MostSekiLiberties)) return false;
    cluster.push_back(s);
    for (int q : libs)
      if (std::find(Area.begin(), Area.end(), q) == Area.end()) Area.push_back(q);
    return cluster.size() <= static_cast<size_t>(MostSekiStrings) &&
           Area.size() <= static_cast<size_t>(MostSekiArea);
  };
  Area.clear();
  for (int d : Dir4)
    if ((t[p + d] == BLACK || t[p + d] == WHITE) && !add(StringOf[p + d])) return false;
  for (size_t i = 0; i < Area.size(); ++i)
    for (int d : Dir4)
      if ((t[Area[i] + d] == BLACK || t[Area[i] + d] == WHITE) && !add(StringOf[Area[i] + d]))
        return false;
  bool black = false, white = false;
  for (int s : cluster) {
    const int c = t[Members[s][0]];
    (c == BLACK ? black : white) = true;
    if (Fight(b, Members[s][0], Opponent(c) - 1) != 0) return false;
  }
  if (!black || !white) return false;
  for (int s : cluster) {
    InSeki[s] = ReadSeki[s] = 1;
    forced[s] = 1;
  }
  return true;
}

void CFinalStatusJudge::SettleEnclosed(const CBoard& b, std::vector<int>& forced) {
  // An area of at most MostAreaPoints points (empty points and stones of the
  // other colour) that strings of one colour enclose, those strings having
  // no liberty outside it: the fight inside is read out for both sides to
  // move first. Dead even when the enclosing side moves first: the
  // enclosing strings are dead and the stones inside live; alive even when
  // the other side moves first: they live. Where short strings of the
  // other colour touch the enclosing strings from outside, the reading
  // also plays their liberties and only a dead verdict is taken. An area
  // of at most MostWalledPoints points whose other enclosing strings are a
  // wall (each
  // clearly alive, with two liberties outside, so that the fight inside
  // cannot reach it): the strings inside that the wall captures even when
  // they move first are dead.
  const int* t = b.tBoard;
  std::vector<int> seen(P, 0);
  for (int c : {BLACK, WHITE}) {
    std::fill(seen.begin(), seen.end(), 0);
    for (int p0 = 0; p0 < P; ++p0) {
      if (!OnBoard(p0) || t[p0] == c || seen[p0]) continue;
      Area.assign(1, p0);
      seen[p0] = 1;
      bool small = true;
      for (size_t i = 0; i < Area.size(); ++i) {
        for (int d : Dir4) {
          const int q = Area[i] + d;
          if (!OnBoard(q) || t[q] == c || seen[q]) continue;
          seen[q] = 1;
          Area.push_back(q);
        }
        if (Area.size() > static_cast<size_t>(MostWalledPoints)) small = false;
      }
      if (!small) continue;
      // The enclosing strings; each must have every liberty in the area.
      std::vector<int> inArea(0);
      std::vector<int> enclosing;
      bool closed = true, empty = false;
      for (int q : Area) empty |= t[q] == EMPTY;
      for (int q : Area)
        for (int d : Dir4)
          if (t[q + d] == c &&
              std::find(enclosing.begin(), enclosing.end(), StringOf[q + d]) == enclosing.end())
            enclosing.push_back(StringOf[q + d]);
      if (!empty || enclosing.empty()) continue;
      size_t target = 0;
      // Walled: every enclosing string with a liberty outside the area is
      // clearly alive and has two liberties outside, so the fight inside
      // cannot reach it.
      bool walled = true;
      for (size_t k = 0; k < enclosing.size(); ++k) {
        const std::vector<int>& stones = Members[enclosing[k]];
        if (stones.size() > Members[enclosing[target]].size()) target = k;
        Liberties(b, enclosing[k], Libs);
        int outside = 0;
        for (int q : Libs) outside += std::find(Area.begin(), Area.end(), q) == Area.end();
        closed &= outside == 0;
        if (outside > 0 && (outside < 2 || StringShare(enclosing[k]) < ClearShare)) walled = false;
      }
      // A weak string of the other colour outside the area, next to the
      // enclosing strings, makes it a fight the area alone does not decide
      // (unless the string it touches is clearly alive).
      bool weak = false;
      Racing.clear();
      for (int k : enclosing)
        for (int s : Members[k])
          for (int d : Dir4) {
            const int q = s + d;
            if (t[q] != Opponent(c) || b.tLibs[b.tString[q]] > MostRaceLiberties ||
                std::find(Area.begin(), Area.end(), q) != Area.end())
              continue;
            weak = true;
            if (StringShare(k) < ClearShare) walled = false;
            // One the playouts leave clearly alive is taken to be so.
            bool known = StringShare(StringOf[q]) >= ClearShare;
            for (int r : Racing) known |= b.tString[r] == b.tString[q];
            if (!known) Racing.push_back(q);
          }
      if (closed && weak && Area.size() <= static_cast<size_t>(MostAreaPoints)) {
        // Shut in but for those strings: the reading may also play their
        // liberties, so that the enclosed strings may win the race. Captured
        // even when they move first, they are dead (a dead eye shape, a race
        // lost); else the area alone does not decide, as below.
        const int dead = Fight(b, Members[enclosing[target]][0], c - 1);
        Racing.clear();
        if (dead == 1) {
          for (int k : enclosing) forced[k] = 0;
          for (int q : Area)
            if (t[q] == Opponent(c)) forced[StringOf[q]] = 1;
          continue;
        }
      }
      Racing.clear();
      if (weak) closed = false;
      if (!closed && walled) {
        // The strings inside that the wall captures even when they move
        // first are dead.
        int empties = 0;
        for (int q : Area) empties += t[q] == EMPTY;
        if (empties > MostWalledEmpty) continue;
        // The enclosing strings that are not clearly alive are in the fight:
        // their points may be played once they are captured (the reading
        // only reads Area).
        const size_t areaPoints = Area.size();
        for (int k : enclosing)
          if (StringShare(k) < ClearShare) Area.insert(Area.end(), Members[k].begin(), Members[k].end());
        // Each string inside is read once.
        std::vector<int> read;
        bool captured = false, escaped = false;
        for (size_t i = 0; i < areaPoints; ++i) {
          const int q = Area[i];
          if (t[q] != Opponent(c) || forced[StringOf[q]] >= 0 ||
              std::find(read.begin(), read.end(), StringOf[q]) != read.end())
            continue;
          read.push_back(StringOf[q]);
          captured = true;
          if (Fight(b, q, Opponent(c) - 1) == 1) {
            forced[StringOf[q]] = 0;
          } else {
            escaped = true;
          }
        }
        // With every string inside captured, the strings of the wall that
        // are in the fight live.
        if (captured && !escaped)
          for (int k : enclosing)
            if (forced[k] < 0) forced[k] = 1;
        continue;
      }
      if (!closed || Area.size() > static_cast<size_t>(MostAreaPoints)) continue;
      const int anchor = Members[enclosing[target]][0];
      const int defender = c - 1;
      const int deadFirst = Fight(b, anchor, defender);
      const int deadSecond = deadFirst == 1 ? 1 : Fight(b, anchor, 1 - defender);
      int verdict = -1;
      if (deadFirst == 1) verdict = 0;        // dead whoever moves first
      else if (deadSecond == 0) verdict = 1;  // alive whoever moves first
      if (verdict < 0) continue;
      for (int k : enclosing) forced[k] = verdict;
      if (verdict == 0)
        for (int q : Area)
          if (t[q] == Opponent(c)) forced[StringOf[q]] = 1;
      if (verdict == 1) {
        // The enclosing strings live; a string inside that they cannot
        // capture, moving first, lives with them in seki.
        const std::vector<int> inside = Area;
        for (int q : inside) {
          if (t[q] != Opponent(c) || forced[StringOf[q]] >= 0) continue;
          Area = inside;
          if (Fight(b, q, defender) != 0) continue;
          forced[StringOf[q]] = 1;
          InSeki[StringOf[q]] = ReadSeki[StringOf[q]] = 1;
          for (int k : enclosing) InSeki[k] = ReadSeki[k] = 1;
        }
        Area = inside;
      }
    }
  }
}

const CBoard& CFinalStatusJudge::WithoutClearlyDead(const CBoard& b, const std::vector<char>& alive,
                                                   const std::vector<int>& forced) {
  // The position with the strings taken off that the playouts clearly give
  // to the other colour, that touch no point neither side may fill, and
  // that are in atari or have at most one eye (a liberty that no stone of
  // the other colour touches): a string beside such stones has their points
  // as liberties once it takes them, and so is no seki's. (A dead string
  // with two eyes may be a seki's own, which the playouts fill.)
  std::vector<char> off(Members.size(), 0);
  bool any = false;
  for (int s = 0; s < static_cast<int>(Members.size()); ++s) {
    if (alive[s] || forced[s] >= 0 || StringShare(s) > 1 - ClearShare) continue;
    const int c = b.tBoard[Members[s][0]];
    Liberties(b, s, Libs);
    bool seki = false;
    int eyes = 0;
    for (int q : Libs) {
      seki |= SekiPoint(b, q);
      bool other = false;
      for (int d : Dir4) other |= b.tBoard[q + d] == Opponent(c);
      eyes += !other;
    }
    if (seki || (Libs.size() > 1 && eyes >= 2)) continue;
    off[s] = 1;
    any = true;
  }
  if (!any) return b;
  SekiBoard->AttachHistory(SekiHist.get());
  SekiBoard->Clear();
  SekiBoard->Japanese = true;
  for (int p = 0; p < P; ++p) {
    const int c = b.tBoard[p];
    if ((c != BLACK && c != WHITE) || off[StringOf[p]]) continue;
    SekiBoard->ToMove = c - 1;
    SekiBoard->Kos = 0;
    SekiBoard->PlayStone(p, AllowRepetition);
  }
  SekiBoard->ToMove = b.ToMove;
  SekiBoard->Kos = 0;
  return *SekiBoard;
}

void CFinalStatusJudge::ReviveOwnTerritory(const CBoard& b, std::vector<char>& alive) {
  // Dead stones in a region (of empty points and dead stones) that only
  // living strings of their own colour border stand in their own territory:
  // they live. This happens when the group that enclosed them is dead (the
  // playouts capture the stones inside before they lose the race). Their
  // strings now border what is left, so the regions are walked again.
  const int* t = b.tBoard;
  std::vector<char> living(P);
  std::vector<int> region(P), list;
  for (int pass = 0; pass < 4; ++pass) {
    for (int p = 0; p < P; ++p)
      living[p] = (t[p] == BLACK || t[p] == WHITE) && alive[StringOf[p]];
    std::fill(region.begin(), region.end(), -1);
    bool changed = false;
    for (int p0 = 0; p0 < P; ++p0) {
      if (!OnBoard(p0) || living[p0] || region[p0] >= 0) continue;
      const int c = Region(b, living, p0, p0, region, list);
      if (c != BLACK && c != WHITE) continue;
      for (int q : list)
        if (t[q] == c && !alive[StringOf[q]]) alive[StringOf[q]] = changed = true;
    }
    if (!changed) break;
  }
}

void CFinalStatusJudge::JoinDoubleLinks(const CBoard& b, std::vector<char>& alive) {
  // Strings of one colour that share two liberties cannot be cut apart:
  // where one is filled, the other joins them. The playouts, which often
  // leave such a link open, lose the smaller string alone; each string
  // takes the status of the largest string it is linked to, link by link.
  const int strings = static_cast<int>(Members.size());
  std::vector<int> root(strings);
  for (int s = 0; s < strings; ++s) root[s] = s;
  auto find = [&](int s) {
    while (root[s] != s) s = root[s] = root[root[s]];
    return s;
  };
  std::vector<std::vector<int>> libs(strings);
  for (int s = 0; s < strings; ++s) Liberties(b, s, libs[s]);
  for (int s = 0; s < strings; ++s)
    for (int u = s + 1; u < strings; ++u) {
      if (b.tBoard[Members[s][0]] != b.tBoard[Members[u][0]]) continue;
      int shared = 0;
      for (int q : libs[s]) shared += std::find(libs[u].begin(), libs[u].end(), q) != libs[u].end();
      if (shared < 2) continue;
      // Each linked group's root is its largest string.
      int a = find(s), c = find(u);
      if (a == c) continue;
      if (Members[a].size() < Members[c].size() ||
          (Members[a].size() == Members[c].size() && c < a))
        std::swap(a, c);
      root[c] = a;
    }
  for (int s = 0; s < strings; ++s) alive[s] = alive[find(s)];
}

void CFinalStatusJudge::Judge(const CBoard& position, const kairo::judge::Options& options,
                              kairo::judge::Verdict& v) {
  // The judge plays out with the library's playout rules, whatever rules the
  // program's search has chosen.
  struct LibraryRules {
    const bool Saved = NakadeFillsSharedLiberty.exchange(false);
    ~LibraryRules() { NakadeFillsSharedLiberty = Saved; }
  } rules;
  const Clock::time_point start = Clock::now();
  const double processorStart = ThreadSeconds();
  const double seconds = options.Seconds > 0 ? options.Seconds : DefaultSeconds();
  // The budget is processor time, so that a loaded machine does not change
  // the answer; the work caps bound it first on most positions.
  double deadline = processorStart + seconds;
  *Hist = *position.HistoryPtr;
  *Given = position;
  Given->HistoryPtr = Hist.get();
  Given->Japanese = true;  // the playouts count as the library does
  const CBoard& b = *Given;

  v = kairo::judge::Verdict();
  v.Size = N;
  v.Status.assign(P, kairo::judge::Neutral);
  v.LibraryStatus.assign(P, kairo::judge::Neutral);
  v.Ownership.assign(P, 0.5f);

  // The library's answer: 100 playouts seeded with 0.
  Estimator->PlayoutsPerRun = 100;
  Estimator->Seed(0);
  v.LibraryScore = Estimator->ComputeFinalStatus(b, v.LibraryStatus.data());
  *Sum = Counts();
  Sum->Add(*Estimator);
  Strings(b);

  // More playouts, other seeds, while some string is unclear.
  auto unclear = [&] {
    Unclear.clear();
    for (int s = 0; s < static_cast<int>(Members.size()); ++s) {
      const double share = StringShare(s);
      if (share < ClearShare && share > 1 - ClearShare) Unclear.push_back(s);
    }
  };
  unclear();
  Estimator->PlayoutsPerRun = ExtraRunPlayouts;
  // Bounded by their count alone, so that the answer does not depend on
  // the machine (MostPlayouts fit the budget many times over).
  for (int seed = 1; !Unclear.empty() && Sum->Total < MostPlayouts; ++seed) {
    Estimator->Seed(options.Seed * 1000 + seed);
    Estimator->Run(b, false);
    Sum->Add(*Estimator);
    unclear();
  }
  // A second opinion on the strings still unclear, from playouts on the
  // trained weights. The settling weights take invaders off well, but in
  // races and around large weak groups they leave standing groups that the
  // trained playouts, which fill liberties and eye spaces as players do,
  // nearly always capture; such a string is dead.
  *TrainedSum = Counts();
  if (!Unclear.empty()) {
    Estimator->Settling = false;
    for (int i = 0; i < TrainedRuns; ++i) {
      Estimator->Seed(options.Seed * 1000 + 700 + i);
      Estimator->Run(b, false);
      TrainedSum->Add(*Estimator);
    }
    Estimator->Settling = true;
  }
  v.Playouts = Sum->Total + TrainedSum->Total;
  v.UnclearStrings = static_cast<int>(Unclear.size());

  // Alive by the playouts' majority (an unclear string that the trained
  // playouts seldom leave standing is dead), by reading where a small
  // enclosed area decides, then by the play-outs where still unclear.
  std::vector<char> alive(Members.size(), 0);
  for (int s = 0; s < static_cast<int>(Members.size()); ++s) alive[s] = StringShare(s) >= 0.5;
  for (int s : Unclear)
    if (StringShare(s, *TrainedSum) < TrainedDeadShare) alive[s] = 0;
  JoinDoubleLinks(b, alive);
  std::vector<int> forced(Members.size(), -1);
  InSeki.assign(Members.size(), 0);
  ReadSeki.assign(Members.size(), 0);
  SettleEnclosed(b, forced);
  // Strings of both colours in seki around a point that neither may fill
  // live, whatever the playouts (which fill such points) say. They are
  // looked for with the clearly dead strings off the board.
  const CBoard& sb = WithoutClearlyDead(b, alive, forced);
  for (int p = 0; p < P; ++p) {
    if (!OnBoard(p) || sb.tBoard[p] != EMPTY || !SekiPoint(sb, p)) continue;
    bool read = false, black = false, white = false;
    for (int d : Dir4) {
      const int c = sb.tBoard[p + d];
      if (c != BLACK && c != WHITE) continue;
      const int s = StringOf[p + d];
      read |= forced[s] >= 0;
      if (SekiString(sb, s)) {
        InSeki[s] = 1;
        (c == BLACK ? black : white) = true;
      }
    }
    if (read) continue;
    if (!black || !white) {
      SekiByReading(sb, p, forced);
      continue;
    }
    for (int d : Dir4) {
      const int c = sb.tBoard[p + d];
      if ((c == BLACK || c == WHITE) && InSeki[StringOf[p + d]]) forced[StringOf[p + d]] = 1;
    }
  }
  for (int s = 0; s < static_cast<int>(Members.size()); ++s)
    if (forced[s] >= 0) alive[s] = forced[s];
  Unclear.erase(std::remove_if(Unclear.begin(), Unclear.end(), [&](int s) { return forced[s] >= 0; }),
                Unclear.end());
  // Unclear strings on which the playouts disagree: the tree search, the
  // attacker moving first, decides them. A string that barely lives in the
  // playouts dies if the search kills it: flat playouts keep such groups
  // standing where the kill is a narrow sequence (an eye space filled from
  // inside, a race won by one move). A string that the settling playouts
  // take off but the trained ones often leave standing lives if the search
  // cannot kill it: playouts that approach a group from both sides at
  // random capture groups that hold once the attacker must play them out.
  // One search, against the colour with more such stones, while the budget
  // leaves room for it.
  double searchSeconds = 0;  // processor time of the search's thread
  auto weak = [&](int s) { return alive[s] && StringShare(s) < WeakShare; };
  auto doubtful = [&](int s) { return !alive[s] && StringShare(s, *TrainedSum) >= DoubtfulTrainedShare; };
  auto colourOf = [&](int s) { return b.tBoard[Members[s][0]]; };
  size_t searchedStones[3] = {0, 0, 0};
  for (int s : Unclear)
    if (weak(s) || doubtful(s)) searchedStones[colourOf(s)] += Members[s].size();
  const int colour = searchedStones[WHITE] >= searchedStones[BLACK] ? WHITE : BLACK;
  if (searchedStones[colour] > 0 && ThreadSeconds() - processorStart + TreeReserve <= seconds) {
    std::vector<float> own;
    searchSeconds = SearchOwnership(b, Opponent(colour) - 1, options.Seed * 1000 + 900 + Opponent(colour),
                                    seconds - (ThreadSeconds() - processorStart), own);
    for (int s : Unclear) {
      if (colourOf(s) != colour) continue;
      double mean = 0;
      for (int p : Members[s]) mean -= own[p];
      mean /= Members[s].size();
      if (weak(s) && mean < TreeDeadOwnership)
        alive[s] = 0;
      else if (doubtful(s) && mean > TreeLiveOwnership)
        alive[s] = 1;
    }
  }
  deadline -= searchSeconds;
  const size_t strings = Members.size();
  std::vector<int> defended(strings, 0), attacked(strings, 0);
  std::vector<int> savedDefended(strings, 0), savedAttacked(strings, 0);
  int finished = 0;
  const int* t = b.tBoard;
  for (int p = 0; p < P; ++p) {
    const int total = std::max(1, Sum->Total);
    v.Ownership[p] = static_cast<float>((Sum->Black[p] + 0.5 * Sum->Neutral[p]) / total);
  }
  if (!Unclear.empty()) {
    // The points within two steps of an unclear string.
    std::vector<char> near(P, 0);
    for (int s : Unclear)
      for (int p : Members[s])
        for (int q = 0; q < P; ++q)
          if (OnBoard(q) && std::abs(ColOf(q) - ColOf(p)) + std::abs(row(q) - row(p)) <= 2)
            near[q] = 1;
    Near.clear();
    for (int q = P - 1; q > 0; --q)
      if (near[q]) Near.push_back(q);
    std::vector<char> survived;
    LongestMove = 0;
    for (int i = 0; i < MostPlayOuts && ThreadSeconds() < deadline; ++i) {
      const int first = i % 2;
      if (!PlayOut(b, first, options.Seed * 1000 + 500 + i, deadline, survived)) break;
      ++finished;
      for (int s : Unclear) {
        // Play-outs where the string's own side moved first, and where the
        // other side did.
        const bool ownFirst = ColourOfSide(first) == b.tBoard[Members[s][0]];
        (ownFirst ? defended : attacked)[s] += 1;
        (ownFirst ? savedDefended : savedAttacked)[s] += survived[s];
      }
    }
  }
  v.PlayOuts = finished;
  // The play-outs' moves are a small flat search, which on the recorded
  // games misjudges more groups than it settles (it misses kills and
  // defences), so they do not overrule the playouts: a string they
  // split, or that their majority sees otherwise, is reported disputed.
  for (int s : Unclear) {
    if (defended[s] + attacked[s] == 0) continue;
    const int saved = savedDefended[s] + savedAttacked[s], total = defended[s] + attacked[s];
    if ((saved != 0 && saved != total) || (2 * saved > total) != static_cast<bool>(alive[s]))
      for (int p : Members[s]) v.Disputed.push_back(p);
  }

  ReviveOwnTerritory(b, alive);

  // The count by regions of empty points and dead stones.
  std::vector<char> living(P, 0);
  for (int s = 0; s < static_cast<int>(Members.size()); ++s)
    if (alive[s])
      for (int p : Members[s]) living[p] = 1;
  std::vector<int> region(P, -1);
  std::vector<char> seki(P, 0);  // living stones next to a seki point
  int score = 0;
  int blackPoints = 0, whitePoints = 0, blackDead = 0, whiteDead = 0;
  std::vector<int> list;
  std::vector<int> owner(P, EMPTY);
  int regions = 0;
  for (int p0 = 0; p0 < P; ++p0) {
    if (!OnBoard(p0) || living[p0] || region[p0] >= 0) continue;
    const int border = Region(b, living, p0, regions, region, list);
    const bool blackBorder = border & BLACK, whiteBorder = border & WHITE;
    ++regions;
    if (blackBorder != whiteBorder) {
      // One colour's region; its territory while most of its points are
      // dead stones, next to them, or the colour's in most playouts (an
      // open area of a game still in play is nobody's yet).
      const int c = blackBorder ? BLACK : WHITE;
      size_t held = 0;
      for (int q : list) {
        bool dead = t[q] == Opponent(c);
        for (int d : Dir4) dead |= t[q + d] == Opponent(c) && !living[q + d];
        held += dead || 2 * (c == BLACK ? Sum->Black[q] : Sum->White[q]) > Sum->Total;
      }
      // A small region is the colour's whatever the playouts do there: the
      // judge has found the strings around it alive, though the playouts
      // may capture them (a seki's strings through its eyes, the winner of
      // a race that they misplay).
      if (2 * held >= list.size() || list.size() <= static_cast<size_t>(MostEnclosedRegion))
        for (int q : list) owner[q] = c;
      continue;
    }
    if (!blackBorder) continue;  // nobody's region
    // Both colours border the region: it counts for nobody, as a referee
    // counts a region that touches both. A point next to both is dame (or a
    // seki's liberty when neither side may fill it); a region that the
    // playouts would still split between the colours is a boundary left
    // open.
    bool claimed = false;
    std::vector<int> dame;
    v.OpenRegions += list.size() >= static_cast<size_t>(MostClosedGap);
    for (int q : list) {
      bool nextBlack = false, nextWhite = false;
      for (int d : Dir4) {
        if (!living[q + d]) continue;
        (t[q + d] == BLACK ? nextBlack : nextWhite) = true;
      }
      if (t[q] == EMPTY && nextBlack && nextWhite) {
        if (SekiPoint(sb, q)) {
          for (int d : Dir4)
            if (living[q + d] && InSeki[StringOf[q + d]]) seki[q + d] = 1;
        } else {
          dame.push_back(q);
        }
        continue;
      }
      const double total = std::max(1, Sum->Total);
      claimed |= std::max(Sum->Black[q], Sum->White[q]) >= ClearShare * total;
      // A large open region is a game that stopped before its boundaries
      // were closed: its points go to the colour most playouts give them,
      // as a count of the game in play would.
      if (list.size() >= static_cast<size_t>(MostClosedGap) && t[q] != BLACK) {
        if (!nextWhite && 2 * Sum->Black[q] > Sum->Total) owner[q] = BLACK;
      }
      if (list.size() >= static_cast<size_t>(MostClosedGap) && t[q] != WHITE) {
        if (!nextBlack && 2 * Sum->White[q] > Sum->Total) owner[q] = WHITE;
      }
    }
    for (int q : dame) {
      v.Dame.push_back(q);
      // A dame whose filling puts a string in atari, or one beside points
      // still claimed in an open region, is a boundary that needs a move.
      bool needs = claimed;
      for (int c : {BLACK, WHITE}) {
        if (needs || !CanFill(b, q, c)) continue;
        for (int d : Dir4)
          if (Work->tBoard[q + d] == Opponent(c) && Work->tLibs[Work->tString[q + d]] == 1)
            needs = true;
      }
      if (needs) v.Unfinished.push_back(q);
    }
  }
  // Living strings in seki: the whole string, and under territory rules
  // their eyes (regions of at most MostSekiEye points that only strings in
  // seki border) count for nobody.
  std::vector<char> sekiString(Members.size(), 0);
  for (int p = 0; p < P; ++p)
    if (seki[p]) sekiString[StringOf[p]] = 1;
  for (int s = 0; s < static_cast<int>(Members.size()); ++s)
    if (ReadSeki[s] && alive[s]) sekiString[s] = 1;
  if (!options.AreaScoring) {
    // An eye: a region that strings in seki border, and no other string.
    std::vector<char> sekiRegion(regions, 0), otherRegion(regions, 0);
    for (int p = 0; p < P; ++p) {
      if (!OnBoard(p) || !living[p]) continue;
      for (int d : Dir4)
        if (OnBoard(p + d) && !living[p + d])
          (sekiString[StringOf[p]] ? sekiRegion : otherRegion)[region[p + d]] = 1;
    }
    std::vector<int> regionSize(regions, 0);
    for (int p = 0; p < P; ++p)
      if (OnBoard(p) && !living[p]) ++regionSize[region[p]];
    for (int p = 0; p < P; ++p)
      if (OnBoard(p) && !living[p] && sekiRegion[region[p]] && !otherRegion[region[p]] &&
          regionSize[region[p]] <= MostSekiEye)
        owner[p] = EMPTY;
  }

  for (int p = 0; p < P; ++p) {
    if (!OnBoard(p)) continue;
    const int c = t[p];
    if (living[p]) {
      v.Status[p] = c == BLACK ? kairo::judge::BlackAlive : kairo::judge::WhiteAlive;
      if (sekiString[StringOf[p]]) v.Seki.push_back(p);
      (c == BLACK ? blackPoints : whitePoints) += options.AreaScoring;
    } else {
      if (c == BLACK || c == WHITE) {
        v.Dead.push_back(p);
        (c == BLACK ? blackDead : whiteDead) += 1;
      }
      if (owner[p] == BLACK) {
        v.Status[p] = kairo::judge::BlackArea;
        ++blackPoints;
      } else if (owner[p] == WHITE) {
        v.Status[p] = kairo::judge::WhiteArea;
        ++whitePoints;
      }
    }
  }
  if (options.AreaScoring) {
    score = -b.Komi - 2 * b.Handicap + 2 * (blackPoints - whitePoints);
  } else {
    // Territory, prisoners and the dead stones taken off.
    score = -b.Komi + 2 * (b.tPrisoners[1] - b.tPrisoners[0]) + 2 * (blackPoints - whitePoints) +
            2 * (whiteDead - blackDead);
  }
  v.Score = score;
  v.Seconds = SecondsSince(start);
  v.ProcessorSeconds = ThreadSeconds() - processorStart + searchSeconds;
}

bool JudgeGame(const kairo::judge::Options& options, kairo::judge::Verdict& verdict) {
  if (!Engine) return false;
  auto board = std::make_unique<CBoard>();
  auto history = std::make_unique<History>();
  {
    kairo::CLock guard(&Engine->Lock);
    *board = Engine->CurrentBoard;
    *history = Engine->GameHistory;
  }
  board->HistoryPtr = history.get();
  static CFinalStatusJudge judge;  // the program judges one position at a time
  judge.Judge(*board, options, verdict);
  return true;
}

bool JudgeStones(const int* stones, int toMove, int komi, int handicap, int blackCaptured,
                 int whiteCaptured, const kairo::judge::Options& options,
                 kairo::judge::Verdict& verdict) {
  auto history = std::make_unique<History>();
  auto board = std::make_unique<CBoard>();
  board->AttachHistory(history.get());
  board->Clear();
  board->Japanese = true;
  // Stones go down in any order: every string of a legal position keeps a
  // liberty, so no placement captures.
  for (int p = 0; p < P; ++p) {
    const bool frame = !OnBoard(p);
    if (frame != (stones[p] == OFFBOARD)) return false;
    if (frame || stones[p] == EMPTY) continue;
    if (stones[p] != BLACK && stones[p] != WHITE) return false;
    board->ToMove = stones[p] - 1;
    board->Kos = 0;
    if (board->PlayStone(p, AllowRepetition) != p || board->CapturedStones > 0) return false;
  }
  board->ToMove = toMove == 1 ? 1 : 0;
  board->Kos = 0;
  board->Passes = 0;
  board->Komi = komi;
  board->Handicap = handicap;
  board->tPrisoners[0] = blackCaptured;
  board->tPrisoners[1] = whiteCaptured;
  auto judge = std::make_unique<CFinalStatusJudge>();
  judge->Judge(*board, options, verdict);
  return true;
}

}  // namespace KR_NS
