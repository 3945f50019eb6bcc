#include "search/CMCSearchPlayer.h"

#include <algorithm>
#include <cmath>
#include <new>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "board/CBoard.h"
#include "board/CRandom.h"
#include "FatalError.h"
#include "search/MCDescend.h"
#include "search/MCWidening.h"
#include "search/SearchLog.h"

namespace KR_NS {

namespace {

// Playouts per thread and batch; the stopping rules are tested between batches.
constexpr int BatchSize = 250;
// The root gets at least this many playouts before a move is answered.
constexpr int MinRootGames = 100;

uint64_t PhysicalMemoryBytes() {
#if defined(_WIN32)
  MEMORYSTATUSEX status;
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
#else
  const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
  return pages > 0 && size > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(size) : 0;
#endif
}

int EntryGames(const CHashEntry* entry) { return entry ? entry->Games.load() : 0; }

// Brings the best two open children by mean value to the front and tells
// whether the first is also the most visited.
bool SortFirstTwo(CMCNode& node) {
  SelectionScratch scratch;
  Score(node, scratch);
  SortChildren(node, scratch, 0, std::min(2, scratch.k));
  const int first = EntryGames(node.ChildEntry(0));
  for (int i = 1; i < scratch.k; ++i)
    if (EntryGames(node.ChildEntry(i)) > first) return false;
  return true;
}

void SortOpenChildren(CMCNode& node) {
  SelectionScratch scratch;
  Score(node, scratch);
  SortChildren(node, scratch, 0, scratch.k);
}

}  // namespace

CMCSearchPlayer::CMCSearchPlayer() : Threads(&Tree) {
  Tree.Clear(10000);
  Threads.SetThreadCount(1);
  // The built-in opening book: 9x9 only, the other books stay empty.
  Book.Insert(BuiltInBook, BuiltInBookSize);
}

CMCSearchPlayer::~CMCSearchPlayer() {
  Threads.PauseThreads();
}

void CMCSearchPlayer::Reset() {
  Threads.PauseThreads();
  Tree.FreeAll();
  Tree.Clear(0);
  Tree.ResetPriorMultipliers();
  Threads.SeedPolicies();
}

int CMCSearchPlayer::ComputeFinalStatus(const CBoard& board, int status[P]) {
  std::lock_guard<std::mutex> guard(TerritoryLock);
  // Reseeded first, so that a position always gets the same answer.
  TerritoryPlayer.Seed(0);
  return TerritoryPlayer.ComputeFinalStatus(board, status);
}

CHashEntry* CMCSearchPlayer::PrepareTree(CBoard& root) {
  Tree.NewGeneration();
  if (CHashEntry* old = Tree.LookupPrevious(root)) Tree.Restamp(*old, Tree.Date);
  Tree.Collect();
  CHashEntry& entry = Tree.FindOrCreateRoot(root);
  if (!entry.Pin.load()) {
    CMCNode* expected = nullptr;
    if (entry.Pin.compare_exchange_strong(expected, CMCTree::ExpansionMarker()))
      entry.Pin.store(Tree.Allocate(entry, root, 0));
  }
  CMCNode* node = CMCTree::NodeOf(entry);
  kairo::FatalIf(!node, "!phe->GetPin()", "src/CMCSearchPlayer", 205);
  Tree.GenerateRootChildren(*node, root);
  Tree.ResetPriorMultipliers();
  return &entry;
}

int CMCSearchPlayer::Think(CBoard& board, const TimeControl& timeControl, const tsit& situation,
                           bool flag, const std::atomic<bool>* stopFlag) {
  int dropped;
  Clock.Lap(dropped);
  if (Log.Enabled()) board.Dump(Log);
  Threads.PauseThreads();
  LastStopRule = "";
  LastPlayouts = 0;

  // The opening book answers at once, without touching the tree.
  if (UseBook) {
    const int bookMove = BookPlayer.GenerateMove(board);
    if (bookMove > 0) return bookMove;
  }

  // 3. The root: the position with the pass count cleared after a finished
  // game, and the komi's parity made up under territory scoring.
  if (board.Passes >= 2) board.Passes = 0;
  Root = board;
  if (AreaPlayouts) Root.Japanese = false;
  if (Root.Japanese) Root.Komi += Root.ToMove == 0 ? 2 : -2;
  Root.Komi += KomiOffset;

  CHashEntry* rootEntry = PrepareTree(Root);
  CMCNode* rootNode = CMCTree::NodeOf(*rootEntry);
  // The statistics go on over searches of the same position (a host that
  // restarts its analysis), and start afresh for any other.
  if (CountRootStats && !RootStatistics.Counts(rootNode, Root))
    RootStatistics.Reset(rootNode, Root, Root.Komi - board.Komi);
  Tree.RootStats.store(CountRootStats ? &RootStatistics : nullptr, std::memory_order_relaxed);
  bool rootGiven = false;
  if (rootNode->ChildCount > 1) {
    LastStopRule = RunBatches(Root, rootEntry, timeControl, situation, stopFlag);
    rootGiven = true;
  }

  int move = ChooseMove(rootEntry);
  if (PlayoutBudgetOn && PlayoutBudget >= 1 && PlayoutBudget <= 100) move = WeakenChoice(rootEntry, move);
  TopUpRoot(Root, rootEntry, rootGiven);
  if (!rootGiven) RefreshAnalysis(rootEntry, 0, 0, true);
  if (rootEntry->GetValue() * 100 < -ResignThreshold) return -1;
  if (TerritoryGreedy && !flag) move = TerritoryGreedyStep(board, Root, rootEntry, move);
  board.Play(move, 0);
  return move;
}

const char* CMCSearchPlayer::RunBatches(const CBoard& root, CHashEntry* rootEntry,
                                        const TimeControl& control, const tsit& situation,
                                        const std::atomic<bool>* stopFlag) {
  CMCNode* rootNode = CMCTree::NodeOf(*rootEntry);
  const TimeBudget times = ComputeTimeBudget(control, situation);
  PlayoutTargets targets{PlayoutBudget, PlayoutBudget, false};
  if (PlayoutBudgetOn) {
    targets = ComputePlayoutTargets(PlayoutsLeft, root.MoveCount);
    if (targets.Emergency) Log << "Playout emergency\n";
  }
  int startup;
  Clock.Lap(startup);
  Log << "Startup time = " << startup / 100.0 << '\n';
  Log << "phe->Games = " << rootEntry->Games.load() << '\n';
  if (PlayoutBudgetOn) {
    Log << "AvgPlayouts = " << targets.Average << '\n';
    Log << "MaxPlayouts = " << targets.Maximum << '\n';
  } else {
    Log << "tsit.time = " << situation.time << '\n';
    Log << "AvgTime = " << static_cast<float>(times.Nominal) / 100 << " seconds\n";
    Log << "MaxTime = " << static_cast<float>(times.Maximum) / 100 << " seconds\n";
  }

  int64_t time = 0, playouts = 0;
  int64_t nextReport = 100;
  Threads.SetRoot(root);
  const int threads = Threads.GetCount();
  const char* rule = "";
  NextAnalysis = 0;
  for (;;) {
    UpdateMultipliers(Tree, *rootNode);
    int batch = BatchSize;
    if (PlayoutBudgetOn && targets.Average < BatchSize) batch = targets.Average;
    // The first batch always runs whole, so that even a stopped search
    // chooses from a batch of playouts; later ones end at a stop request.
    Threads.RunThreads(batch, playouts > 0 ? stopFlag : nullptr);
    playouts += int64_t{threads} * batch;
    PlayoutsLeft -= threads * batch;
    int lap;
    Clock.Lap(lap);
    time += lap;
    TotalTime += lap;
    if (time > nextReport) {
      nextReport += 100;
      if (Log.Enabled()) WriteMovesTable(Log, rootEntry, 1);
    }
    RefreshAnalysis(rootEntry, playouts, static_cast<int>(time), false);

    if (stopFlag && stopFlag->load()) { rule = "Interrupted"; break; }
    if (targets.Emergency) { rule = "Emergency"; break; }
    const bool firstIsBest = SortFirstTwo(*rootNode);
    const int firstGames = EntryGames(rootNode->ChildEntry(0));
    const int rootGames = rootEntry->Games.load();
    if (PlayoutBudget != 0 && playouts >= targets.Maximum) { rule = "MaxPlayouts"; break; }
    if (PlayoutBudget != 0 && firstIsBest && playouts >= targets.Average) { rule = "AvgPlayouts"; break; }
    if (control.Mode != 0 && time > times.Maximum) { rule = "MaxTime"; break; }
    if (control.Mode != 0 && firstIsBest && rootGames > 0 &&
        static_cast<double>(firstGames) / rootGames > 0.9 && time > times.Nominal / 2) {
      rule = "AvgTime / 2";
      break;
    }
    if (control.Mode != 0 && firstIsBest && time > times.Nominal) { rule = "AvgTime"; break; }
  }
  Log << rule << '\n';
  LastPlayouts = playouts;
  RefreshAnalysis(rootEntry, playouts, static_cast<int>(time), true);
  if (Log.Enabled()) {
    Log << "Playouts = " << playouts << '\n';
    Log << "RemainingPlayouts = " << PlayoutsLeft << '\n';
    Log << "Time = " << time * 0.01 << '\n';
    Log << "CPUTime = " << TotalTime * 0.01 << '\n';
    Log << "Internal nodes = " << Tree.UsedNodes() << '\n';
    Log << "Free nodes = " << Tree.FreeNodes() << '\n';
    Log << "Hits = " << Tree.Hits.load() << ", Creations = " << Tree.Creations.load()
        << ", Failures = " << Tree.Failures.load() << '\n';
    Log << "PV:";
    WritePrincipalVariation(Log, rootNode, 1000, 100);
    WriteMovesTable(Log, rootEntry, 10);
  }
  return rule;
}

int CMCSearchPlayer::ChooseMove(CHashEntry* rootEntry) {
  CMCNode* node = CMCTree::NodeOf(*rootEntry);
  SortOpenChildren(*node);
  // The most visited; on equal counts the earlier child, the better by mean.
  int move = PASS, best = -1;
  for (int i = 0, k = node->Open(); i < k; ++i) {
    const CHashEntry* child = node->ChildEntry(i);
    if (child && child->Games.load() > best) {
      best = child->Games.load();
      move = node->Move(i);
    }
  }
  return move;
}

int CMCSearchPlayer::WeakenChoice(CHashEntry* rootEntry, int move) {
  CMCNode* node = CMCTree::NodeOf(*rootEntry);
  const uint32_t noise =
      static_cast<uint32_t>(101 - PlayoutBudget) * static_cast<uint32_t>(rootEntry->Games.load()) / 100 + 1;
  Log << "NoiseMagnitude = " << noise << '\n';
  kairo::CRandom random(0);
  int64_t best = -1;
  move = PASS;
  for (int i = 0, k = node->Open(); i < k; ++i) {
    const CHashEntry* child = node->ChildEntry(i);
    if (!child || child->Games.load() <= best) continue;
    move = node->Move(i);
    best = child->Games.load() + random.Next() % noise;
  }
  return move;
}

void CMCSearchPlayer::TopUpRoot(const CBoard& root, CHashEntry* rootEntry, bool rootGiven) {
  const int games = rootEntry->Games.load();
  if (games >= MinRootGames) return;
  if (!rootGiven) Threads.SetRoot(root);
  Threads.RunThreads(MinRootGames - games);
}

}  // namespace KR_NS

namespace KR_NS {

int CMCSearchPlayer::TerritoryGreedyStep(const CBoard& board, const CBoard& root,
                                         CHashEntry* rootEntry, int move) {
  const float v = rootEntry->GetValue();
  if (!(v < LossThreshold || v > WinThreshold || board.Passes >= 1)) return move;
  Greedy = root;
  int greedy;
  {
    std::lock_guard<std::mutex> guard(TerritoryLock);
    greedy = TerritoryPlayer.GenerateMove(Greedy);
  }
  Log << "TG: Territory-greedy move: " << PointText(greedy) << " (eval = " << v << ")\n";
  // A lost game, or an open one after the opponent's pass: no verification.
  if (v <= WinThreshold) return greedy;

  // A won game keeps the greedy move only if a search from the position it
  // leads to still finds the game won for us.
  Greedy.Passes = 0;
  CHashEntry* entry = Tree.Lookup(Greedy);
  if (!entry) entry = Tree.FindOrCreate(Greedy);
  if (!entry) return move;
  int verification = 100;
  if (PlayoutsLeft > 0) {
    const uint32_t half = static_cast<uint32_t>(PlayoutAllotment(PlayoutsLeft, root.MoveCount)) >> 1;
    if (half > 100) verification = static_cast<int>(half);
  }
  Threads.SetRoot(Greedy);
  Threads.RunThreads(verification / Threads.GetCount() + 1);
  Log << "TG: phe->GetValue() = " << entry->GetValue() << '\n';
  Log << "TG: VerificationPlayouts = " << verification << '\n';
  if (-entry->GetValue() > WinThreshold) {
    Log << "TG: Confirmed as winning move\n";
    return greedy;
  }
  Log << "TG: Not confirmed as winning move\n";
  Log << "TG: Playing " << PointText(move) << '\n';
  return move;
}

void CMCSearchPlayer::SetMemorySize(int entries) {
  Threads.PauseThreads();
  if (entries < 0) entries = 0;
  if (entries > 0) {
    entries = std::max(entries, MinTableSize);
    // Stay within an eighth of the machine's memory: a table that fits the
    // address space but not the memory would be paged to death.
    const uint64_t cap = PhysicalMemoryBytes() / 8 / sizeof(CHashEntry);
    if (cap > 0 && static_cast<uint64_t>(entries) > cap)
      entries = static_cast<int>(std::max<uint64_t>(cap, MinTableSize));
  }
  // Clear keeps the old table when the new one cannot be allocated; halve
  // the request until one can.
  for (;;) {
    const int before = Tree.GetSize();
    Tree.Clear(entries);
    if (entries == 0 || Tree.GetSize() == entries || entries == before) break;
    if (entries / 2 < MinTableSize) break;
    entries /= 2;
  }
  Tree.ResetPriorMultipliers();
}

RootAnalysis CMCSearchPlayer::RootCandidates(int pvDepth) {
  RootAnalysis analysis;
  CHashEntry* entry = Tree.Lookup(Root);
  CMCNode* node = entry ? CMCTree::NodeOf(*entry) : nullptr;
  if (!node) return analysis;
  analysis.RootGames = entry->Games.load();
  analysis.RootValue = entry->GetValue();
  const bool scored = Tree.RootStats.load(std::memory_order_relaxed) == &RootStatistics &&
                      RootStatistics.Node() == node;
  // Mean and spread of a score sum, half points to points.
  auto describe = [](const CRootStats::Sums& sums, int64_t& count, float& mean, float& stdev) {
    count = sums.Count.load(std::memory_order_relaxed);
    if (count <= 0) return;
    const double m = static_cast<double>(sums.Score.load(std::memory_order_relaxed)) / count;
    const double square = static_cast<double>(sums.Square.load(std::memory_order_relaxed)) / count;
    mean = static_cast<float>(m / 2);
    stdev = static_cast<float>(std::sqrt(std::max(0.0, square - m * m)) / 2);
  };
  for (const ChildRow& row : SortedOpenChildren(node)) {
    RootCandidate c{row.Move, 0, 0.0f, row.Prior, {row.Move}, {0}};
    if (row.Entry) {
      c.Visits = row.Entry->Games.load();
      c.Value = c.Visits ? -row.Entry->GetValue() : 0.0f;
      c.PVVisits[0] = c.Visits;
    }
    // The principal variation: at each level the best child by mean value
    // among those with a node and Games.
    CMCNode* at = ChildNode(row);
    for (int depth = pvDepth - 1; at && depth > 0 && at->Entry->Games.load() > 0; --depth) {
      CMCNode* next = nullptr;
      for (const ChildRow& deeper : SortedOpenChildren(at)) {
        CMCNode* child = ChildNode(deeper);
        if (child && deeper.Entry->Games.load() > 0) {
          c.PV.push_back(deeper.Move);
          // Counts are read while the search runs, so a deeper one read later
          // can pass the one above it; a child never has more visits than
          // its parent, so cap it there.
          c.PVVisits.push_back(std::min(deeper.Entry->Games.load(), c.PVVisits.back()));
          next = child;
          break;
        }
      }
      at = next;
    }
    if (scored) describe(RootStatistics.AfterMove(row.Move), c.ScoredPlayouts, c.ScoreMean, c.ScoreStdev);
    analysis.Candidates.push_back(std::move(c));
  }
  if (scored) {
    describe(RootStatistics.Overall(), analysis.ScoredPlayouts, analysis.ScoreMean, analysis.ScoreStdev);
    const int64_t n = analysis.ScoredPlayouts;
    analysis.Ownership.assign(P, 0.0f);
    analysis.OwnershipStdev.assign(P, 0.0f);
    for (int p = 0; n > 0 && p < P; ++p) {
      const double own = static_cast<double>(RootStatistics.Own(p)) / n;
      const double enemy = static_cast<double>(RootStatistics.Enemy(p)) / n;
      const double mean = own - enemy;
      analysis.Ownership[p] = static_cast<float>(mean);
      analysis.OwnershipStdev[p] = static_cast<float>(std::sqrt(std::max(0.0, own + enemy - mean * mean)));
    }
  }
  return analysis;
}

void CMCSearchPlayer::SetAnalysisInterval(int centiseconds,
                                          std::function<void(const RootAnalysis&)> callback) {
  AnalysisInterval = centiseconds;
  AnalysisCallback = std::move(callback);
}

RootAnalysis CMCSearchPlayer::CopyAnalysis() {
  std::lock_guard<std::mutex> guard(AnalysisLock);
  return Analysis;
}

void CMCSearchPlayer::RefreshAnalysis(CHashEntry*, int64_t playouts, int centiseconds, bool force) {
  if (AnalysisInterval <= 0) return;
  if (!force && centiseconds < NextAnalysis) return;
  NextAnalysis = centiseconds + AnalysisInterval;
  RootAnalysis fresh = RootCandidates();
  fresh.Playouts = playouts;
  fresh.Centiseconds = centiseconds;
  {
    std::lock_guard<std::mutex> guard(AnalysisLock);
    Analysis = fresh;
  }
  if (AnalysisCallback) AnalysisCallback(fresh);
}

}  // namespace KR_NS
