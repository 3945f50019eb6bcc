// The interpreter's input handling, the game state it keeps beside the
// engine's record, and the board and set-up commands.
#include "CGtpEngine.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <sstream>

#include "GtpParams.h"
#include "GtpVertex.h"
#include "KR-Multi.h"

namespace kairo::gtp {

namespace {

constexpr const char* Version = "0.1";

// Takes whole tokens only: "12x" fails because strtol stops before the end. Text that overflows
// long is saturated by strtol and then fails the range check, as the callers' limits lie well
// inside it. value is written only on success.
bool ParseInt(const std::string& text, int& value, int low, int high) {
  if (text.empty() || text.size() > 10) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || v < low || v > high) return false;
  value = static_cast<int>(v);
  return true;
}

// Unlike ParseInt, this may change value even when it returns false, so callers must test the
// result first. The finite check turns away "inf" and "nan", which strtod accepts, and overflows
// such as "1e999".
bool ParseDouble(const std::string& text, double& value) {
  if (text.empty() || text.size() > 32) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return *end == '\0' && std::isfinite(value);
}

// The cast matters because isdigit is undefined for negative values, which a plain char can hold
// for bytes above 127.
bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(),
                                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

// Each handler gets the words after the command name and fills in the reply text; its return value
// chooses between "=" and "?". HandleLine, known_command and list_commands all read this one
// table, so a command added here is known to all three.
CGtpEngine::CGtpEngine(const Options& options, std::ostream& out, std::ostream& err)
    : initialOptions_(options), options_(options), out_(out), err_(err) {
  commands_ = {
      {"protocol_version", &CGtpEngine::CmdProtocolVersion},
      {"name", &CGtpEngine::CmdName},
      {"version", &CGtpEngine::CmdVersion},
      {"known_command", &CGtpEngine::CmdKnownCommand},
      {"list_commands", &CGtpEngine::CmdListCommands},
      {"quit", &CGtpEngine::CmdQuit},
      {"boardsize", &CGtpEngine::CmdBoardSize},
      {"clear_board", &CGtpEngine::CmdClearBoard},
      {"komi", &CGtpEngine::CmdKomi},
      {"get_komi", &CGtpEngine::CmdGetKomi},
      {"play", &CGtpEngine::CmdPlay},
      {"genmove", &CGtpEngine::CmdGenMove},
      {"reg_genmove", &CGtpEngine::CmdRegGenMove},
      {"kgs-genmove_cleanup", &CGtpEngine::CmdCleanupGenMove},
      {"undo", &CGtpEngine::CmdUndo},
      {"showboard", &CGtpEngine::CmdShowBoard},
      {"list_stones", &CGtpEngine::CmdListStones},
      {"fixed_handicap", &CGtpEngine::CmdFixedHandicap},
      {"place_free_handicap", &CGtpEngine::CmdPlaceFreeHandicap},
      {"set_free_handicap", &CGtpEngine::CmdSetFreeHandicap},
      {"final_score", &CGtpEngine::CmdFinalScore},
      {"final_status_list", &CGtpEngine::CmdFinalStatusList},
      {"time_settings", &CGtpEngine::CmdTimeSettings},
      {"kgs-time_settings", &CGtpEngine::CmdKgsTimeSettings},
      {"time_left", &CGtpEngine::CmdTimeLeft},
      {"loadsgf", &CGtpEngine::CmdLoadSgf},
      {"printsgf", &CGtpEngine::CmdPrintSgf},
      {"kgs-rules", &CGtpEngine::CmdKgsRules},
      {"kgs-game_over", &CGtpEngine::CmdKgsGameOver},
      {"lz-analyze", &CGtpEngine::CmdLzAnalyze},
      {"lz-genmove_analyze", &CGtpEngine::CmdLzGenMoveAnalyze},
      {"kata-analyze", &CGtpEngine::CmdKataAnalyze},
      {"kata-genmove_analyze", &CGtpEngine::CmdKataGenMoveAnalyze},
      {"gogui-analyze_commands", &CGtpEngine::CmdAnalyzeCommands},
      {"kairo-ownership", &CGtpEngine::CmdOwnership},
      {"kairo-expected_score", &CGtpEngine::CmdExpectedScore},
      {"kairo-param", &CGtpEngine::CmdParam},
  };
  NewSession();
  // Started last, so that the command table and the first session are complete before a second
  // thread can look at this object.
  watchdog_ = std::thread([this] { WatchdogLoop(); });
}

// The background search is ended while the watchdog still runs. The quit flag is then set under
// waitMutex_, so a waiter that tests it under that mutex cannot miss the wake-up. The thread must
// be joined before its members go away, and the log is detached because err_ belongs to the caller
// and may not outlive this object.
CGtpEngine::~CGtpEngine() {
  StopBackground();
  {
    std::lock_guard<std::mutex> lock(waitMutex_);
    watchdogQuit_ = true;
  }
  wake_.notify_all();
  watchdog_.join();
  SetSearchLog(nullptr);
}

void CGtpEngine::NewSession() {
  StopBackground();
  // Drops what commands changed during the last session, such as the scoring rule set by
  // kgs-rules; the calls below then pass the construction values to the engine again.
  options_ = initialOptions_;
  quit_ = false;
  answers_ = 0;
  time_ = TimeSystem{};
  // A session starts with fresh engine instances, whose generators start
  // from their fixed seeds, on the empty 19x19 board with no komi, whatever
  // an earlier session in this process left.
  if (options_.FreshInstances) KR_Destroy();
  KR_Initialize();
  EnableAnalysis();
  if (!options_.Book) DisableBook();
  // A seed of 0 means no seeding here, just as negative Priors leave the build's own choice in
  // place.
  if (options_.Seed) SeedSearch(options_.Seed);
  if (options_.Priors >= 0) SetPriors(options_.Priors, options_.NetworkShare);
  SetSearchLog(options_.LogLevel > 0 ? &err_ : nullptr);
  KR_SetBoardSize(19, 19);
  KR_SetKomi(0);
  // Comes after the board size is set, because the entry count is worked out from the entry size
  // for the current board.
  ApplyMemory();
  ResetGame();
}

// The comparison uses unsigned values so that bytes above 127, as in UTF-8 file names, are kept;
// as signed chars they would look like control characters. A carriage return is dropped, so lines
// ending in CR LF read the same as those ending in LF.
bool CGtpEngine::Preprocess(const std::string& raw, std::string& clean) {
  clean.clear();
  for (char c : raw) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '#') break;
    if (c == '\t') clean += ' ';
    else if (u >= 32 && u != 127) clean += c;
  }
  return clean.find_first_not_of(' ') != std::string::npos;
}

bool CGtpEngine::HandleLine(const std::string& line) {
  if (quit_) return false;
  std::string clean;
  if (!Preprocess(line, clean)) {
    // An empty line ends an analysis stream (not pondering), as the
    // analysis extensions have it.
    if (backgroundAnalysis_) StopBackground();
    return true;
  }
  // Any command, even an unknown one, ends the background search. This has to happen before
  // currentId_ is overwritten and before a handler touches the game the search is working on.
  StopBackground();
  std::istringstream words(clean);
  Args args;
  for (std::string w; words >> w;) args.push_back(w);
  currentId_.clear();
  // A leading number is the command's id and is echoed in the answer: "12 play b d4" leaves "play
  // b d4" and is answered with "=12". A line holding only "7" has no command left and gets "?7
  // syntax error".
  if (AllDigits(args[0])) {
    currentId_ = args[0];
    args.erase(args.begin());
  }
  if (args.empty()) {
    Answer(false, currentId_, "syntax error");
    return true;
  }
  const auto it = commands_.find(args[0]);
  if (it == commands_.end()) {
    Answer(false, currentId_, "unknown command");
    return true;
  }
  // Copied before the erase, which shifts the first argument into args[0]; the name is needed
  // again after the handler has run.
  const std::string name = args[0];
  args.erase(args.begin());
  std::string reply;
  // Cleared for each command; a handler that streams its own answer sets it, and then no second
  // answer is written below.
  answeredByHandler_ = false;
  const bool ok = (this->*(it->second))(args, reply);
  if (!answeredByHandler_) Answer(ok, currentId_, reply);
  // Set only after the answer is out, so quit itself is still acknowledged. From then on
  // HandleLine refuses every line until NewSession clears the flag.
  if (name == "quit") quit_ = true;
  return !quit_;
}

// Reads by character so that a huge line cannot fill memory: past MaxLineLength the rest is
// consumed up to the newline but not stored. Such a line is answered without an id, since it was
// never parsed. A last line without a newline is still handled before the loop ends.
void CGtpEngine::Run(std::istream& in) {
  std::string line;
  for (;;) {
    line.clear();
    bool overlong = false, ended = true;
    for (int c; (c = in.get()) != EOF;) {
      ended = false;
      if (c == '\n') {
        ended = true;
        break;
      }
      if (line.size() < MaxLineLength) line += static_cast<char>(c);
      else overlong = true;
    }
    if (overlong) {
      StopBackground();
      Answer(false, "", "line too long");
    } else if (!HandleLine(line)) {
      break;
    }
    if (!ended || in.eof()) break;
  }
  StopBackground();
}

// Answers and streamed analysis lines can come from different threads; the lock keeps each text in
// one piece. The flush is needed because a controller on a pipe waits for the answer before it
// sends more.
void CGtpEngine::Write(const std::string& text) {
  std::lock_guard<std::mutex> lock(outMutex_);
  out_ << text;
  out_.flush();
}

// The empty line ends a GTP response. With id "12" and text "D4" this writes "=12 D4"; without an
// id a failure reads "? unknown command".
void CGtpEngine::Answer(bool success, const std::string& id, const std::string& text) {
  ++answers_;
  std::string s = (success ? "=" : "?") + id;
  if (!text.empty()) s += ' ' + text;
  Write(s + "\n\n");
}

// One number is enough because boards are always set with equal width and height.
int CGtpEngine::Width() const { return KR_GetBoardWidth(); }

// Widened to 64 bits before the shift, since 2048 MB would already overflow an int. The default
// 512 MB gives 536870912 bytes, divided by the size of an entry. The upper bound of 2^28 entries
// keeps the cast to int valid, and the lower one leaves a usable table on tiny settings.
void CGtpEngine::ApplyMemory() {
  const long long bytes = static_cast<long long>(std::max(1, options_.MemoryMB)) << 20;
  const long long entries = std::clamp(bytes / EntryBytes(), 1000LL, 1LL << 28);
  KR_SetMemorySize(static_cast<int>(entries), true);
}

// Clears the engine's game and the record kept here together, as undo and Restore rely on both
// matching. The time system and the options stay; only the clock readings go. A winrate of -1
// means there is no earlier search to compare with.
void CGtpEngine::ResetGame() {
  KR_NewGame();
  handicap_.clear();
  moves_.clear();
  clock_[0] = clock_[1] = ClockState{};
  dynamicKomi_.Reset();
  lastWinrate_[0] = lastWinrate_[1] = -1;
}

CGtpEngine::Snapshot CGtpEngine::Save() const {
  return {Width(), KR_GetKomi(), handicap_, moves_};
}

// Rebuilds the position by replaying it: size, new game, komi, handicap stones, then moves. The
// stones must precede the moves, which were played on top of them. PlayFor fills moves_ again and
// works out anew where a pass has to be inserted, so the saved AfterPass flags are not needed.
void CGtpEngine::Restore(const Snapshot& s) {
  if (Width() != s.Width) KR_SetBoardSize(s.Width, s.Width);
  KR_NewGame();
  KR_SetKomi(s.Komi);
  handicap_.clear();
  moves_.clear();
  for (int p : s.Handicap) {
    KR_AddHandicapStone(p);
    handicap_.push_back(p);
  }
  for (const GameMove& m : s.Moves) PlayFor(m.Side, m.Point);
}

// The engine alternates sides, while GTP lets one side play twice running. If Black plays D4 and
// then Q16, a White pass (point 0) is put in before Q16 and recorded as AfterPass. When the point
// is refused, the inserted pass is taken back, so the engine and moves_ stay in step.
int CGtpEngine::PlayFor(int side, int point) {
  const bool insert = KR_GetPlayerToMove() != side;
  if (insert && KR_PlayMove(0) != 0) return 3;
  const int result = KR_PlayMove(point);
  if (result != 0) {
    if (insert) KR_Undo();
    return result;
  }
  moves_.push_back({side, point, insert});
  return 0;
}

bool CGtpEngine::BoardEmpty() const {
  const int n = Width();
  for (int r = 1; r <= n; ++r)
    for (int c = 1; c <= n; ++c)
      if (KR_GetStone(PointOf(n, c, r)) != 0) return false;
  return true;
}

bool CGtpEngine::CmdProtocolVersion(const Args&, std::string& r) {
  r = "2";
  return true;
}

bool CGtpEngine::CmdName(const Args&, std::string& r) {
  r = "Kairo";
  return true;
}

bool CGtpEngine::CmdVersion(const Args&, std::string& r) {
  r = Version;
  return true;
}

bool CGtpEngine::CmdKnownCommand(const Args& a, std::string& r) {
  // A missing argument is answered "false" and not treated as an error.
  r = !a.empty() && commands_.count(a[0]) ? "true" : "false";
  return true;
}

bool CGtpEngine::CmdListCommands(const Args&, std::string& r) {
  r.clear();
  for (const auto& entry : commands_) r += (r.empty() ? "" : "\n") + entry.first;
  return true;
}

bool CGtpEngine::CmdQuit(const Args&, std::string& r) {
  r.clear();
  return true;
}

bool CGtpEngine::CmdBoardSize(const Args& a, std::string& r) {
  int n;
  // The wide range separates the two errors: a well-formed but unsupported size reaches the engine
  // and gets "unacceptable size", while only malformed text is a syntax error.
  if (a.size() != 1 || !ParseInt(a[0], n, -1000000, 1000000)) {
    r = "syntax error";
    return false;
  }
  if (!KR_SetBoardSize(n, n)) {
    r = "unacceptable size";
    return false;
  }
  // The size of a table entry depends on the board, so the same memory budget has to be turned
  // into a new entry count.
  ApplyMemory();
  ResetGame();
  return true;
}

bool CGtpEngine::CmdClearBoard(const Args&, std::string&) {
  ResetGame();
  return true;
}

bool CGtpEngine::CmdKomi(const Args& a, std::string& r) {
  double komi;
  if (a.size() != 1 || !ParseDouble(a[0], komi)) {
    r = "syntax error";
    return false;
  }
  // The engine takes komi in half points: 6.5 becomes 13, while 6.3 gives 12.6 and is refused.
  // Multiples of 0.5 are exact in binary, so comparing with floor is reliable.
  const double half = komi * 2;
  if (std::fabs(half) > 2000 || half != std::floor(half)) {
    r = "komi must be a multiple of 0.5 within 1000 points";
    return false;
  }
  KR_SetKomi(static_cast<int>(half));
  return true;
}

bool CGtpEngine::CmdGetKomi(const Args&, std::string& r) {
  std::ostringstream s;
  s << KR_GetKomi() / 2.0;
  r = s.str();
  return true;
}

bool CGtpEngine::CmdPlay(const Args& a, std::string& r) {
  int side, point;
  if (a.size() != 2 || !ParseColour(a[0], side) || !ParseVertex(Width(), a[1], point)) {
    r = "syntax error";
    return false;
  }
  if (PlayFor(side, point) != 0) {
    r = "illegal move";
    return false;
  }
  return true;
}

// Takes back one entry of moves_, which is two engine moves when a pass was inserted before it.
// Handicap stones are not in moves_ and cannot be undone this way.
bool CGtpEngine::CmdUndo(const Args&, std::string& r) {
  if (moves_.empty()) {
    r = "cannot undo";
    return false;
  }
  KR_Undo();
  if (moves_.back().AfterPass) KR_Undo();
  moves_.pop_back();
  return true;
}

// The reply opens with a newline so the board does not start beside the "=". Rows run from the top
// down, with numbers padded to three characters to match the indent of the letters.
bool CGtpEngine::CmdShowBoard(const Args&, std::string& r) {
  const int n = Width();
  std::string letters = "   ";
  for (int c = 0; c < n; ++c) letters += std::string(" ") + ColumnLetters[c];
  std::ostringstream s;
  s << '\n' << letters << '\n';
  for (int row = n; row >= 1; --row) {
    s << (row < 10 ? "  " : " ") << row;
    // Stone values 0, 1 and 2 index empty, Black and White; the clamp keeps any larger value on
    // "?" and inside the string.
    for (int c = 1; c <= n; ++c) s << ' ' << ".XO?"[std::clamp(KR_GetStone(PointOf(n, c, row)), 0, 3)];
    s << ' ' << row << '\n';
  }
  s << letters << '\n'
    << (KR_GetPlayerToMove() == 0 ? "Black (X)" : "White (O)") << " to move; captured: "
    << KR_GetPrisoners(0) << " black, " << KR_GetPrisoners(1) << " white stones; komi "
    << KR_GetKomi() / 2.0;
  r = s.str();
  return true;
}

bool CGtpEngine::CmdListStones(const Args& a, std::string& r) {
  int side;
  if (a.size() != 1 || !ParseColour(a[0], side)) {
    r = "syntax error";
    return false;
  }
  const int n = Width();
  r.clear();
  for (int row = n; row >= 1; --row)
    for (int c = 1; c <= n; ++c)
      if (KR_GetStone(PointOf(n, c, row)) == side + 1)
        r += (r.empty() ? "" : " ") + VertexText(n, PointOf(n, c, row));
  return true;
}

// Expects count from 2 to 9. On 19x19 low, mid and high are 4, 10 and 16; on 9x9 they are 3, 5 and
// 7. Corners come first, then the middles of the left and right sides from 6, then those of the
// bottom and top from 8. Odd counts from 5 add the centre, so 5 is four corners plus centre and 7
// is six points plus centre.
std::vector<int> CGtpEngine::FixedHandicapPoints(int count) const {
  const int n = Width();
  const int low = n < 13 ? 3 : 4, high = n + 1 - low, mid = (n + 1) / 2;
  auto at = [n](int c, int r) { return PointOf(n, c, r); };
  std::vector<int> points = {at(low, low), at(high, high)};
  if (count >= 3) points.push_back(at(low, high));
  if (count >= 4) points.push_back(at(high, low));
  if (count >= 6) {
    points.push_back(at(low, mid));
    points.push_back(at(high, mid));
  }
  if (count >= 8) {
    points.push_back(at(mid, low));
    points.push_back(at(mid, high));
  }
  if (count % 2 == 1 && count >= 5) points.push_back(at(mid, mid));
  return points;
}

// An empty board is not enough: passes leave no stones but do leave moves, and handicap stones
// have to come before any move. The checks run before the first stone is placed, so a refusal
// changes nothing.
bool CGtpEngine::PlaceHandicap(const std::vector<int>& points, std::string& r) {
  if (!BoardEmpty() || !moves_.empty() || !handicap_.empty()) {
    r = "board not empty";
    return false;
  }
  for (int p : points) {
    KR_AddHandicapStone(p);
    handicap_.push_back(p);
  }
  return true;
}

bool CGtpEngine::CmdFixedHandicap(const Args& a, std::string& r) {
  int count;
  if (a.size() != 1 || !ParseInt(a[0], count, -1000000, 1000000)) {
    r = "syntax error";
    return false;
  }
  if (count < 2 || count > 9) {
    r = "invalid number of stones";
    return false;
  }
  const std::vector<int> points = FixedHandicapPoints(count);
  if (!PlaceHandicap(points, r)) return false;
  r.clear();
  for (int p : points) r += (r.empty() ? "" : " ") + VertexText(Width(), p);
  return true;
}

bool CGtpEngine::CmdPlaceFreeHandicap(const Args& a, std::string& r) {
  int count;
  const int n = Width();
  if (a.size() != 1 || !ParseInt(a[0], count, -1000000, 1000000)) {
    r = "syntax error";
    return false;
  }
  if (count < 2 || count >= n * n) {
    r = "invalid number of stones";
    return false;
  }
  // The fixed points first; beyond nine, every other point of every other
  // line, from the centre out.
  std::vector<int> points = FixedHandicapPoints(std::min(count, 9));
  std::vector<std::pair<int, int>> more;
  const int mid = (n + 1) / 2;
  for (int row = 2; row < n; row += 2)
    for (int c = 2; c < n; c += 2)
      more.push_back({std::abs(row - mid) + std::abs(c - mid), PointOf(n, c, row)});
  // Pairs sort by distance from the centre, then by point number, so the choice is repeatable. For
  // 10 stones on 19x19 the centre is already a fixed point and is skipped, and the tenth stone
  // goes two points away from it.
  std::sort(more.begin(), more.end());
  for (const auto& m : more) {
    // The candidates can run out first: 9x9 has 16 of them besides the nine fixed points, so a
    // request for 40 places 25. The reply lists the stones actually placed.
    if (static_cast<int>(points.size()) >= count) break;
    if (std::find(points.begin(), points.end(), m.second) == points.end()) points.push_back(m.second);
  }
  if (!PlaceHandicap(points, r)) return false;
  r.clear();
  for (int p : points) r += (r.empty() ? "" : " ") + VertexText(n, p);
  return true;
}

bool CGtpEngine::CmdSetFreeHandicap(const Args& a, std::string& r) {
  std::vector<int> points;
  for (const std::string& v : a) {
    int p;
    // Point 0 is a pass and cannot be a stone. The whole list is checked for this and for
    // duplicates before anything is placed.
    if (!ParseVertex(Width(), v, p) || p == 0 ||
        std::find(points.begin(), points.end(), p) != points.end()) {
      r = "bad vertex list";
      return false;
    }
    points.push_back(p);
  }
  if (points.size() < 2 || static_cast<int>(points.size()) >= Width() * Width()) {
    r = "invalid number of stones";
    return false;
  }
  return PlaceHandicap(points, r);
}

bool CGtpEngine::CmdTimeSettings(const Args& a, std::string& r) {
  int main, byo, stones;
  if (a.size() != 3 || !ParseInt(a[0], main, 0, 1 << 30) || !ParseInt(a[1], byo, 0, 1 << 30) ||
      !ParseInt(a[2], stones, 0, 1 << 30)) {
    r = "syntax error";
    return false;
  }
  // "600 0 0" becomes absolute time of 600 seconds, "600 30 10" Canadian with 10 stones in every
  // 30 seconds, and "0 0 0" no limit. Byo-yomi time with 0 stones also means no limit, whatever
  // the main time.
  TimeSystem t;
  if (byo > 0 && stones == 0) t.Type = TimeSystem::None;  // GTP: no time limit
  else if (byo == 0) t.Type = main > 0 ? TimeSystem::Absolute : TimeSystem::None;
  else t = {TimeSystem::Canadian, double(main), double(byo), 0, stones};
  if (t.Type == TimeSystem::Absolute) t.MainTime = main;
  time_ = t;
  // Earlier time_left reports belong to the old settings and must not steer planning under the new
  // ones.
  clock_[0] = clock_[1] = ClockState{};
  return true;
}

bool CGtpEngine::CmdKgsTimeSettings(const Args& a, std::string& r) {
  TimeSystem t;
  int v[3] = {0, 0, 0};
  const std::string kind = a.empty() ? "" : a[0];
  // Counts the kind itself, so at most three numbers follow and v cannot be overrun. An unknown
  // kind is rejected below whatever its length.
  const size_t need = kind == "none" ? 1 : kind == "absolute" ? 2 : 4;
  bool ok = (kind == "none" || kind == "absolute" || kind == "byoyomi" || kind == "canadian") &&
            a.size() == need;
  for (size_t i = 1; ok && i < a.size(); ++i) ok = ParseInt(a[i], v[i - 1], 0, 1 << 30);
  if (!ok) {
    r = "syntax error";
    return false;
  }
  // The last number means different things: "byoyomi 600 30 5" gives five periods of 30 seconds,
  // "canadian 600 30 5" five stones per 30 seconds.
  if (kind == "absolute") t = {TimeSystem::Absolute, double(v[0]), 0, 0, 0};
  if (kind == "byoyomi") t = {TimeSystem::ByoYomi, double(v[0]), double(v[1]), v[2], 0};
  if (kind == "canadian") t = {TimeSystem::Canadian, double(v[0]), double(v[1]), 0, v[2]};
  // Overtime without length, periods or stones gives no extra time, so "byoyomi 600 30 0" is
  // treated as 600 seconds absolute.
  if ((t.Type == TimeSystem::ByoYomi && (v[1] == 0 || v[2] == 0)) ||
      (t.Type == TimeSystem::Canadian && (v[1] == 0 || v[2] == 0)))
    t = {TimeSystem::Absolute, double(v[0]), 0, 0, 0};
  time_ = t;
  clock_[0] = clock_[1] = ClockState{};
  return true;
}

bool CGtpEngine::CmdTimeLeft(const Args& a, std::string& r) {
  int side, stones;
  double seconds;
  if (a.size() != 2 && a.size() != 3) {
    r = "syntax error";
    return false;
  }
  if (!ParseColour(a[0], side) || !ParseDouble(a[1], seconds) ||
      (a.size() == 3 && !ParseInt(a[2], stones, 0, 1 << 30))) {
    r = "syntax error";
    return false;
  }
  // stones is assigned only when a third argument was parsed; with two arguments it is
  // uninitialised, hence the second test of the size.
  clock_[side] = {seconds, a.size() == 3 ? stones : 0, true};
  return true;
}

// Changes the scoring option alone, leaving board, komi and moves as they are. It lasts until
// NewSession restores the initial options.
bool CGtpEngine::CmdKgsRules(const Args& a, std::string& r) {
  if (a.size() != 1) {
    r = "syntax error";
    return false;
  }
  if (a[0] == "japanese") options_.AreaScoring = false;
  else if (a[0] == "chinese" || a[0] == "aga" || a[0] == "new_zealand") options_.AreaScoring = true;
  else {
    r = "unknown rules";
    return false;
  }
  return true;
}

// Nothing remains to be done here: HandleLine has already ended any background search before
// calling the handler.
bool CGtpEngine::CmdKgsGameOver(const Args&, std::string&) { return true; }

// Without arguments it lists the current values, with a name and a value it sets one. Changes go
// to options_, never to initialOptions_, so a new session starts without them.
bool CGtpEngine::CmdParam(const Args& a, std::string& r) {
  if (a.empty()) {
    r = ParamValues(options_);
    return true;
  }
  if (a.size() != 2) {
    r = "syntax error";
    return false;
  }
  return SetParam(options_, a[0], a[1], r);
}

}  // namespace kairo::gtp
