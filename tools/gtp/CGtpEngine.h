// The GTP 2 command interpreter of `kairo gtp`: reads command lines, plays
// the game through the library's exports and writes the answers. It can be
// driven line by line in-process (tests, the fuzzer) or over streams.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "DynamicKomi.h"
#include "FinalStatusJudge.h"
#include "SearchAccess.h"
#include "TimePlan.h"

namespace kairo::gtp {

struct Options {
  int Playouts = 0;            // playouts per move (0: limited by time only)
  double SecondsPerMove = 0;   // thinking time per move without a clock (0: 5 s)
  int Threads = 1;             // search threads
  int MemoryMB = 512;          // node-table memory of the current size
  bool Resign = true;          // resign lost games
  double ResignWinrate = 0.1;  // resign below this winrate of the chosen move
  bool Book = true;            // the opening book answers before the search
  unsigned long long Seed = 0;  // seeds the playout policies and the book player
  bool Ponder = false;         // search on the opponent's time
  bool AreaScoring = false;    // area rules: the search and final_score count area
  DynamicKomiSettings DynamicKomi;  // the komi the search plays for in handicap games
  // Timed moves: the search may run to TimeExtend times its planned time
  // while the root is unclear (a rival with the better winrate, or a drop of
  // TimeDrop since our previous move); EarlyStop ends it once the most
  // visited move cannot be overtaken in the planned time.
  double TimeExtend = 1.0;
  double TimeDrop = 0.1;
  bool EarlyStop = false;
  // Own moves the main time is planned for, per empty point.
  double TimeHorizon = 1.0 / 3;
  // Search values of the program that replace the board size's own (0: the
  // size's own value, as the library plays).
  SearchOverrides Search;
  int LogLevel = 0;            // 1: the search log on the diagnostics stream
  double LagSeconds = 1.0;     // kept back on every timed move for network lag
  bool AllowFiles = true;      // loadsgf and printsgf may touch files
  int Priors = -1;             // node priors: 0 gammas, 1 network, 2 mixed (-1: the build's)
  double NetworkShare = 0.5;   // the network's share of the mixed priors
  // Every session starts with fresh engine instances (seeded as at start-up).
  bool FreshInstances = true;
  // The two costly engine calls, replaceable by cheap stand-ins where only
  // the interpreter is under test (the fuzzer).
  int (*SelectMove)(int playouts, int secondsPerMove, int secondsLeft, int mayResign,
                    int threads) = nullptr;  // null: KR_SelectMove
  void (*ComputeFinalStatus)() = nullptr;    // null: KR_ComputeFinalStatus
};

class CGtpEngine {
 public:
  // Lines longer than this are refused unread.
  static constexpr size_t MaxLineLength = 8192;

  CGtpEngine(const Options& options, std::ostream& out, std::ostream& err);
  ~CGtpEngine();
  CGtpEngine(const CGtpEngine&) = delete;
  CGtpEngine& operator=(const CGtpEngine&) = delete;

  // Handles one input line (without its newline). False once quit was
  // answered: the session is over.
  bool HandleLine(const std::string& line);
  // Reads and handles lines until quit or the end of input.
  void Run(std::istream& in);
  // Ends pondering or a streaming analysis, closing its answer.
  void StopBackground();
  // Starts a new session as a new interpreter would: empty 19x19 board, no
  // komi, no clock, the options given at construction.
  void NewSession();
  // Answers written so far.
  long Answers() const { return answers_; }

  // A raw line as GTP wants it read: control characters other than tab
  // dropped, the comment cut, tabs made spaces. False when nothing is left.
  static bool Preprocess(const std::string& raw, std::string& clean);

 private:
  using Args = std::vector<std::string>;
  using Handler = bool (CGtpEngine::*)(const Args&, std::string&);

  struct GameMove {
    int Side;
    int Point;
    bool AfterPass;  // a pass of the other side was put before it
  };
  // Everything of the game that an answer may have to restore.
  struct Snapshot {
    int Width;
    int Komi;
    std::vector<int> Handicap;
    std::vector<GameMove> Moves;
  };
  enum class GenMode { Play, Register, Cleanup };
  // What an analysis command asked for: the stream's format and fields.
  struct AnalyzeRequest {
    bool Kata = false;            // kata-analyze's fields, else lz-analyze's
    bool Ownership = false;       // kata: the ownership of every point
    bool OwnershipStdev = false;  // kata: its spread
    bool PvVisits = false;        // kata: the visits along each variation
    int MinMoves = 0;             // moves shown at least (unvisited ones too)
    int MaxMoves = 1 << 30;       // moves shown at most
    int Interval = 100;           // centiseconds between lines
  };

  void Answer(bool success, const std::string& id, const std::string& text);
  void Write(const std::string& text);
  void ResetGame();
  Snapshot Save() const;
  void Restore(const Snapshot& s);
  int Width() const;
  // Plays point for side through the exports; 0 played, else the refusal.
  int PlayFor(int side, int point);
  bool BoardEmpty() const;
  void ApplyMemory();
  std::vector<int> FixedHandicapPoints(int count) const;
  bool PlaceHandicap(const std::vector<int>& points, std::string& reply);

  // Searching. The watchdog thread stops a search at its planned time and
  // streams analysis lines while one runs.
  // Searches for at most seconds; planned (when less) is the time after
  // which only an unclear root keeps the search running.
  int Search(double seconds, int streamInterval, double planned = 0);
  int SelectMove(int playouts, int secondsPerMove, int secondsLeft, int mayResign, int threads);
  void ComputeFinalStatus();
  void BeginWatch(double seconds, int streamInterval, double planned = 0);
  void EndWatch();
  void WatchdogLoop();
  PlanInput ClockPlanInput(int side) const;
  double PlanSeconds(int side) const;
  double LimitSeconds(int side, double planned) const;
  int GameBudgetForPlayouts() const;
  bool GenMove(const Args& a, std::string& r, GenMode mode, int streamInterval);
  int CleanupMove(int side);
  void StartBackground(int side, int interval, bool analysis);
  // The search with analysis: the book stays out, so that the position is
  // searched and streamed; the book's move, if it has one, is played all the
  // same, as genmove would.
  int AnalysedSearch(double seconds, int streamInterval, double planned = 0);
  // The analysis line of the latest snapshot in the requested format, ""
  // when there is none.
  std::string SnapshotLine() const;
  std::string AnalysisLine(const std::vector<Candidate>& candidates, const RootTerritory& territory) const;
  bool ParseAnalyzeArgs(const Args& a, size_t from, int& side, AnalyzeRequest& request, std::string& r);
  bool StartAnalysis(const Args& a, bool kata, std::string& r);
  bool GenMoveAnalyze(const Args& a, bool kata, std::string& r);
  // The judge's verdict on the current position (kept while the position,
  // komi and rules stay the same).
  const judge::Verdict& Judge();

  // Commands.
  bool CmdProtocolVersion(const Args&, std::string&);
  bool CmdName(const Args&, std::string&);
  bool CmdVersion(const Args&, std::string&);
  bool CmdKnownCommand(const Args&, std::string&);
  bool CmdListCommands(const Args&, std::string&);
  bool CmdQuit(const Args&, std::string&);
  bool CmdBoardSize(const Args&, std::string&);
  bool CmdClearBoard(const Args&, std::string&);
  bool CmdKomi(const Args&, std::string&);
  bool CmdGetKomi(const Args&, std::string&);
  bool CmdPlay(const Args&, std::string&);
  bool CmdGenMove(const Args&, std::string&);
  bool CmdRegGenMove(const Args&, std::string&);
  bool CmdCleanupGenMove(const Args&, std::string&);
  bool CmdUndo(const Args&, std::string&);
  bool CmdShowBoard(const Args&, std::string&);
  bool CmdListStones(const Args&, std::string&);
  bool CmdFixedHandicap(const Args&, std::string&);
  bool CmdPlaceFreeHandicap(const Args&, std::string&);
  bool CmdSetFreeHandicap(const Args&, std::string&);
  bool CmdFinalScore(const Args&, std::string&);
  bool CmdFinalStatusList(const Args&, std::string&);
  bool CmdTimeSettings(const Args&, std::string&);
  bool CmdKgsTimeSettings(const Args&, std::string&);
  bool CmdTimeLeft(const Args&, std::string&);
  bool CmdLoadSgf(const Args&, std::string&);
  bool CmdPrintSgf(const Args&, std::string&);
  bool CmdKgsRules(const Args&, std::string&);
  bool CmdKgsGameOver(const Args&, std::string&);
  bool CmdLzAnalyze(const Args&, std::string&);
  bool CmdLzGenMoveAnalyze(const Args&, std::string&);
  bool CmdKataAnalyze(const Args&, std::string&);
  bool CmdKataGenMoveAnalyze(const Args&, std::string&);
  bool CmdAnalyzeCommands(const Args&, std::string&);
  bool CmdOwnership(const Args&, std::string&);
  bool CmdExpectedScore(const Args&, std::string&);
  bool CmdParam(const Args&, std::string&);

  std::string SgfText() const;

  const Options initialOptions_;
  Options options_;
  std::ostream& out_;
  std::ostream& err_;
  std::mutex outMutex_;
  std::map<std::string, Handler> commands_;
  long answers_ = 0;
  bool quit_ = false;
  bool answeredByHandler_ = false;  // a streaming command wrote its own answer
  std::string currentId_;

  judge::Verdict verdict_;
  std::string verdictKey_;

  std::vector<int> handicap_;
  std::vector<GameMove> moves_;
  TimeSystem time_;
  ClockState clock_[2];
  CDynamicKomi dynamicKomi_;

  // Background search: pondering, or analysis streaming into the answer
  // of the command that started it.
  std::thread background_;
  std::atomic<bool> backgroundStop_{false};
  std::atomic<bool> backgroundRunning_{false};
  bool backgroundAnalysis_ = false;
  bool backgroundInsertedPass_ = false;
  AnalyzeRequest analyze_;  // set before a stream starts, read by the watchdog
  std::mutex waitMutex_;
  std::condition_variable wake_;

  // The watched search, guarded by waitMutex_.
  std::thread watchdog_;
  bool watchdogQuit_ = false;
  bool watching_ = false;
  double watchSeconds_ = 0;   // 0: no time limit
  int watchInterval_ = 0;     // centiseconds between analysis lines, 0 none
  std::chrono::steady_clock::time_point watchStart_, nextReport_, nextDecision_;
  double watchPlanned_ = 0;           // after this only an unclear root goes on
  double watchPreviousWinrate_ = -1;  // our previous move's winrate, -1 none
  bool watchEarly_ = false;           // the options of the watched search
  double watchDrop_ = 0.1;
  const char* watchStopped_ = "";     // why the watchdog stopped the search
  static constexpr int DecisionMilliseconds = 50;
  double lastWinrate_[2] = {-1, -1};  // the winrate of each side's last search
};

}  // namespace kairo::gtp
