// kairo train book: grows the 9x9 opening book from the engine's own searches
// and GNU Go's replies, and writes the book's text.
//
// The walk starts from the empty board's classes given in the book (they are
// kept exactly) and visits positions most likely first: a position's weight is
// the chance of reaching it when every side draws its moves from the book. At
// a position the engine searches several times with fixed playouts and
// different seeds, once more with a large budget, and GNU Go answers. Each
// answer is recorded through the book's observer operations:
//
//   count 0  short searches (seeds 1..S, --playouts each) that chose the move
//   count 1  GNU Go chose it
//   count 2  the long search (seed 0, --long-playouts) chose it
//
// A move with at least two of these votes becomes an entry, and the position
// after it joins the walk with the position's weight times the move's share
// of the votes. The walk stops when the book holds --entries entries; at the
// last position the moves with the most votes go first.
//
// Every search runs on one thread of its own with a fixed playout budget, and
// GNU Go runs with a fixed seed, so the same inputs give the same book
// whatever --threads says.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BookSource.h"
#include "book/CGOBook.h"
#include "search/CHashEntry.h"
#include "search/CMCNode.h"
#include "search/CMCSearchPlayer.h"
#include "board/CTransform.h"
#include "board/Geometry.h"
#include "GtpClient.h"
#include "OwnedBoard.h"
#include "Subcommands.h"
#include "player/TimeControl.h"

namespace KR_NS {
namespace book {
namespace {

struct TrainOptions {
  std::string BookPath = "data/OpeningBook9.txt";
  std::string OutPath;  // empty: BookPath
  int Entries = 235;
  int Playouts = 20000;
  int Searches = 3;
  int LongPlayouts = 0;  // 0: 4 x Playouts
  int Threads = 4;
  int Komi = 14;  // half points
  std::string GnuGo = "/usr/games/gnugo --mode gtp --level 10 --seed 1";
};

// A position of the walk: its moves from the empty board and its weight.
struct Node {
  std::vector<int> Moves;
  double Weight;
};

std::string MovesText(const std::vector<int>& moves) {
  std::string text;
  for (int m : moves) text += (text.empty() ? "" : " ") + (m == PASS ? std::string("pass") : PointText(m));
  return text;
}

// The position after moves; false when one of them is refused.
bool Replay(const std::vector<int>& moves, int komi, OwnedBoard& owned) {
  CBoard& board = owned.board;
  board.Clear();
  board.Komi = komi;
  board.Japanese = false;
  for (int m : moves)
    if (board.Play(m, 0) != (m == PASS ? 1 : m)) return false;
  return true;
}

// The key that all eight symmetric copies of the position share.
uint64_t PositionKey(const CBoard& board) {
  uint64_t key = HashUnder(*Transforms[0], board);
  for (int t = 1; t < 8; ++t) key = std::min(key, HashUnder(*Transforms[t], board));
  return key;
}

// Node-table entries for a search of playouts: room for its at most twice
// as many playouts.
int TableEntries(int playouts) {
  int entries = 1 << 12;
  while (entries < 2 * playouts && entries < (1 << 24)) entries <<= 1;
  return entries;
}

// One search of the engine, on a player of its own: the move it chooses (0
// pass). The book is emptied so that the search really searches.
int Search(const std::vector<int>& moves, int komi, int playouts, int seed) {
  auto player = std::make_unique<CMCSearchPlayer>();
  player->Book.BookEntries.clear();
  player->SetMemorySize(TableEntries(playouts));
  player->Threads.SetThreadCount(1);
  player->Threads.SeedBase = seed;
  player->Reset();
  player->ResignThreshold = 101;
  // On 9x9 the search gives a move a thirtieth of what is left: this budget
  // averages playouts for this move, and at most twice that.
  player->PlayoutBudget = 30 * playouts;
  player->PlayoutBudgetOn = true;
  player->PlayoutsLeft = 30 * playouts;
  auto owned = std::make_unique<OwnedBoard>();
  if (!Replay(moves, komi, *owned)) return -1;
  const TimeControl noClock{0, 300, 0, 0};
  const tsit situation{0, 1};
  return player->Think(owned->board, noClock, situation, true, nullptr);
}

// GNU Go over GTP, asked for its move in each position of the walk.
class GnuGoOracle {
 public:
  explicit GnuGoOracle(const std::string& command, int komi) {
    std::istringstream words(command);
    for (std::string w; words >> w;) argv_.push_back(w);
    if (argv_.empty()) return;
    client_ = std::make_unique<kairo::testing::GtpClient>(argv_);
    ok_ = client_->Send("boardsize 9") && client_->Send("komi " + std::to_string(komi / 2.0));
  }
  bool Ok() const { return ok_; }
  // GNU Go's move after moves (Black first); -1 when it passes, resigns or
  // fails.
  int Move(const std::vector<int>& moves) {
    if (!ok_ || !client_->Send("clear_board")) return -1;
    for (size_t i = 0; i < moves.size(); ++i)
      if (!client_->Send(std::string("play ") + (i % 2 ? "W " : "B ") +
                         (moves[i] == PASS ? "pass" : PointText(moves[i]))))
        return -1;
    std::string reply;
    if (!client_->Send(std::string("genmove ") + (moves.size() % 2 ? "W" : "B"), &reply)) return -1;
    for (char& c : reply) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const int p = PointOfText(reply);
    return p > 0 ? p : -1;
  }

 private:
  std::vector<std::string> argv_;
  std::unique_ptr<kairo::testing::GtpClient> client_;
  bool ok_ = false;
};

int Usage(std::ostream& out, int code) {
  out << "usage: kairo train book [options]\n"
         "Grows the 9x9 opening book from the engine's searches and GNU Go's replies and\n"
         "writes its text; regenerate the table with 'kairo book' afterwards.\n"
         "  --book FILE           book text read for its empty-board classes (data/OpeningBook9.txt)\n"
         "  --out FILE            text written (default: the --book file)\n"
         "  --entries N           entries of the finished book, given classes included (235)\n"
         "  --playouts N          playouts of each short search (20000)\n"
         "  --searches N          short searches per position, seeds 1..N (3)\n"
         "  --long-playouts N     playouts of the long search, seed 0 (4 x --playouts)\n"
         "  --threads N           searches run at once, one thread each (4)\n"
         "  --komi K              komi of the searches and of GNU Go (7)\n"
         "  --gnugo CMD           GNU Go's command ('/usr/games/gnugo --mode gtp --level 10 --seed 1')\n";
  return code;
}

bool ParseOptions(int argc, char** argv, TrainOptions& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    char* end = nullptr;
    const long number = std::strtol(value, &end, 10);
    const bool isNumber = *value && !*end && number > 0 && number <= 100000000;
    if (arg == "--book") o.BookPath = value;
    else if (arg == "--out") o.OutPath = value;
    else if (arg == "--gnugo") o.GnuGo = value;
    else if (!isNumber) return false;
    else if (arg == "--entries") o.Entries = static_cast<int>(number);
    else if (arg == "--playouts") o.Playouts = static_cast<int>(number);
    else if (arg == "--searches") o.Searches = static_cast<int>(number);
    else if (arg == "--long-playouts") o.LongPlayouts = static_cast<int>(number);
    else if (arg == "--threads") o.Threads = static_cast<int>(number);
    else if (arg == "--komi") o.Komi = static_cast<int>(2 * number);
    else return false;
  }
  if (o.LongPlayouts == 0) o.LongPlayouts = 4 * o.Playouts;
  if (o.OutPath.empty()) o.OutPath = o.BookPath;
  // A count sum may not pass 125: one vote per search and one for GNU Go.
  return o.Searches + 2 <= 125 && o.Playouts <= 10000000 && o.LongPlayouts <= 10000000;
}

}  // namespace

int TrainBook(int argc, char** argv) {
  TrainOptions o;
  if (argc == 2 && !std::strcmp(argv[1], "--help")) return Usage(std::cout, 0);
  if (!ParseOptions(argc, argv, o)) return Usage(std::cerr, 2);

  // The given entries of the empty board, kept line for line.
  std::ifstream in(o.BookPath);
  if (!in) {
    std::cerr << "kairo train book: cannot read " << o.BookPath << "\n";
    return 1;
  }
  std::vector<std::string> rootLines;
  std::vector<SourceEntry> roots;
  {
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
      std::string body = text;
      const size_t comment = body.find('#');
      if (comment != std::string::npos) body.erase(comment);
      if (Trim(body).empty()) continue;
      SourceEntry entry;
      std::string error;
      if (!ParseEntry(body, line, entry, error)) {
        std::cerr << "kairo train book: " << o.BookPath << ", line " << line << ": " << error << "\n";
        return 1;
      }
      if (!entry.Position.empty()) continue;
      roots.push_back(entry);
      rootLines.push_back(text);
    }
  }
  if (roots.empty() || static_cast<int>(roots.size()) > o.Entries) {
    std::cerr << "kairo train book: " << o.BookPath << " gives " << roots.size()
              << " empty-board entries; need 1.." << o.Entries << "\n";
    return 1;
  }

  GnuGoOracle gnugo(o.GnuGo, o.Komi);
  if (!gnugo.Ok()) {
    std::cerr << "kairo train book: cannot talk GTP to '" << o.GnuGo << "'\n";
    return 1;
  }

  const int tasks = o.Searches + 1;
  const int threads = std::max(1, std::min(o.Threads, tasks));
  std::cerr << "kairo train book: " << o.Entries << " entries from " << roots.size()
            << " given; per position " << o.Searches << " searches of " << o.Playouts
            << " playouts, one of " << o.LongPlayouts << ", GNU Go '" << o.GnuGo << "'; "
            << threads << " threads, node tables of at most "
            << (threads * TableEntries(std::max(o.Playouts, o.LongPlayouts)) *
                (sizeof(CHashEntry) + sizeof(CMCNode) / 8) >> 20)
            << " MB\n";

  // The walk's frontier, most likely first; equal weights by their moves.
  auto before = [](const Node& a, const Node& b) {
    if (a.Weight != b.Weight) return a.Weight > b.Weight;
    return a.Moves < b.Moves;
  };
  std::set<Node, decltype(before)> frontier(before);
  int64_t rootTotal = 0;
  for (const SourceEntry& r : roots) rootTotal += r.Count[0] + r.Count[1] + r.Count[2];
  for (const SourceEntry& r : roots)
    frontier.insert({{PointOfText(r.Next)}, double(r.Count[0] + r.Count[1] + r.Count[2]) / rootTotal});

  CGOBook recorder;
  std::set<uint64_t> visited;
  std::vector<std::string> lines;
  int entries = static_cast<int>(roots.size());
  int positions = 0, agreements = 0, gnugoAnswers = 0;
  int64_t playouts = 0;
  const auto start = std::chrono::steady_clock::now();

  while (entries < o.Entries && !frontier.empty()) {
    const Node node = *frontier.begin();
    frontier.erase(frontier.begin());
    auto owned = std::make_unique<OwnedBoard>();
    if (!Replay(node.Moves, o.Komi, *owned)) continue;
    const CBoard& board = owned->board;
    if (!visited.insert(PositionKey(board)).second) continue;  // a transposition
    const auto posStart = std::chrono::steady_clock::now();

    // Task 0 is the long search, tasks 1..S the short ones; GNU Go answers
    // on this thread meanwhile.
    std::vector<int> chosen(tasks, -1);
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
      workers.emplace_back([&] {
        for (int k; (k = next.fetch_add(1)) < tasks;)
          chosen[k] = Search(node.Moves, o.Komi, k == 0 ? o.LongPlayouts : o.Playouts, k);
      });
    const int gnugoMove = gnugo.Move(node.Moves);
    for (std::thread& w : workers) w.join();
    ++positions;
    playouts += o.LongPlayouts + int64_t{o.Searches} * o.Playouts;

    // The votes, through the book's observer operations.
    auto legal = [&](int move) {
      if (move <= 0 || board.tBoard[move] != EMPTY) return false;
      auto copy = std::make_unique<OwnedBoard>();
      Replay(node.Moves, o.Komi, *copy);
      return copy->board.Play(move, 0) == move;
    };
    std::vector<int> candidates;  // one point per class of moves, in vote order
    std::set<uint64_t> classes;
    auto vote = [&](int index, int move) {
      if (!legal(move)) return;
      recorder.SetIndex(index);
      recorder.RecordMove(board, move);
      if (classes.insert(CanonicalMoveKey(board, move)).second) candidates.push_back(move);
    };
    recorder.Begin();
    for (int k = 1; k < tasks; ++k) vote(0, chosen[k]);
    vote(1, gnugoMove);
    vote(2, chosen[0]);
    if (gnugoMove > 0) {
      ++gnugoAnswers;
      agreements += chosen[0] > 0 && CanonicalMoveKey(board, chosen[0]) == CanonicalMoveKey(board, gnugoMove);
    }

    // The moves with two votes or more, most votes first.
    struct Offer {
      int Move;
      CGOBook::Counts Counts;
      int Sum;
    };
    std::vector<Offer> offers;
    int offeredTotal = 0;
    for (int move : candidates) {
      const CGOBook::Counts& c = recorder.BookEntries.at(CanonicalMoveKey(board, move));
      const int sum = c[0] + c[1] + c[2];
      if (sum < 2) continue;
      offers.push_back({move, c, sum});
      offeredTotal += sum;
    }
    std::stable_sort(offers.begin(), offers.end(), [](const Offer& a, const Offer& b) {
      return a.Sum != b.Sum ? a.Sum > b.Sum : a.Counts[2] > b.Counts[2];
    });

    std::string added;
    for (const Offer& offer : offers) {
      if (entries >= o.Entries) break;
      ++entries;
      char tail[96];
      std::snprintf(tail, sizeof tail, " -> %s  %d %d %d    # %.4f", PointText(offer.Move).c_str(),
                    offer.Counts[0], offer.Counts[1], offer.Counts[2], node.Weight);
      lines.push_back(MovesText(node.Moves) + tail);
      added += " " + PointText(offer.Move);
      std::vector<int> child = node.Moves;
      child.push_back(offer.Move);
      frontier.insert({child, node.Weight * offer.Sum / offeredTotal});
    }

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - posStart).count();
    std::string shorts;
    for (int k = 1; k < tasks; ++k) shorts += " " + (chosen[k] > 0 ? PointText(chosen[k]) : "-");
    std::fprintf(stderr, "[%3d/%d] %-28s w %.4f  long %-3s short%s  gnugo %-3s  =>%s  (%.1fs)\n",
                 entries, o.Entries, MovesText(node.Moves).c_str(), node.Weight,
                 chosen[0] > 0 ? PointText(chosen[0]).c_str() : "-", shorts.c_str(),
                 gnugoMove > 0 ? PointText(gnugoMove).c_str() : "-",
                 added.empty() ? " nothing" : added.c_str(), seconds);
  }

  // The text: header, the given classes, the grown entries in walk order.
  std::ostringstream out;
  out << "# The 9x9 opening book (see README.md for the format and how to regenerate\n"
         "# OpeningBook9.inc from this file). One entry per line:\n"
         "#\n"
         "#   <moves from the empty board, Black first> -> <book move> <count 0> <count 1> <count 2>\n"
         "#\n"
         "# An entry stands for all eight symmetric copies of its position and move;\n"
         "# the book offers a move when its counts add up to at least 2, in proportion\n"
         "# to that sum.\n\n"
         "# The empty board: six classes of first moves.\n";
  for (const std::string& line : rootLines) out << line << "\n";
  out << "\n# Grown by: kairo train book --entries " << o.Entries << " --playouts " << o.Playouts
      << " --searches " << o.Searches << " --long-playouts " << o.LongPlayouts << " --komi "
      << o.Komi / 2.0 << " --gnugo '" << o.GnuGo << "'\n"
      << "# Count 0: short searches (seeds 1.." << o.Searches << ", " << o.Playouts
      << " playouts) that chose the move; count 1: GNU Go chose it;\n"
      << "# count 2: the long search (seed 0, " << o.LongPlayouts
      << " playouts) chose it. The comment is the position's weight\n"
      << "# in the walk, the chance of reaching it when both sides play from the book.\n";
  for (const std::string& line : lines) out << line << "\n";

  // The text must make a table before it replaces the old one.
  std::istringstream check(out.str());
  std::string table, error;
  if (!GenerateBookTable(check, table, error)) {
    std::cerr << "kairo train book: the grown book is refused: " << error << "\n";
    return 1;
  }
  const std::string temp = o.OutPath + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary);
    file << out.str();
    if (!file.flush()) {
      std::cerr << "kairo train book: cannot write " << temp << "\n";
      return 1;
    }
  }
  if (std::rename(temp.c_str(), o.OutPath.c_str()) != 0) {
    std::cerr << "kairo train book: cannot replace " << o.OutPath << "\n";
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr,
               "kairo train book: %d entries (%zu given) from %d positions in %.0f s, %lld playouts;\n"
               "  the long search agreed with GNU Go at %d of %d positions; wrote %s\n",
               entries, roots.size(), positions, seconds, static_cast<long long>(playouts),
               agreements, gnugoAnswers, o.OutPath.c_str());
  if (entries < o.Entries) {
    std::fprintf(stderr, "kairo train book: the walk ran out of positions before %d entries\n", o.Entries);
    return 1;
  }
  return 0;
}

}  // namespace book
}  // namespace KR_NS

int BookTrainMain(int argc, char** argv) { return bs_9x9::book::TrainBook(argc, argv); }
