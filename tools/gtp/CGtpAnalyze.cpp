// The interpreter's analysis commands: lz-analyze and kata-analyze stream
// the search's root while it searches, lz-genmove_analyze and
// kata-genmove_analyze while a move is chosen. Every position is searched,
// whether or not the opening book knows it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "CGtpEngine.h"
#include "GtpVertex.h"
#include "KR-Multi.h"

namespace kairo::gtp {

namespace {

// At most seven digits pass, so the std::stoi calls that follow can't overflow an int. Signs and
// empty words fail too, which keeps the numbers from being negative.
bool Digits(const std::string& s) {
  return !s.empty() && s.size() < 8 &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Any other word returns false and leaves value as it was.
bool Truth(const std::string& s, bool& value) {
  if (s == "true") value = true;
  else if (s == "false") value = false;
  else return false;
  return true;
}

// lz-analyze's scale: a fraction times 10000, rounded.
std::string Permyriad(double fraction) {
  // For example, 0.51237 gives 5124; fractions outside 0 to 1 are clamped first.
  return std::to_string(std::lround(std::clamp(fraction, 0.0, 1.0) * 10000));
}

std::string Fixed(double value, int digits) {
  char text[48];
  // Infinities and NaN are printed as 0, so the line holds plain numbers only.
  std::snprintf(text, sizeof text, "%.*f", digits, std::isfinite(value) ? value : 0.0);
  // No "-0.000": a GUI may show the sign.
  if (text[0] == '-' && std::strtod(text, nullptr) == 0) return text + 1;
  return text;
}

}  // namespace

// Reads, for example, "b 50 maxmoves 5". Both leading words are optional, and side keeps the
// caller's default when no colour is given. On failure r holds the message and request may be half
// filled, so callers copy it to analyze_ only after success.
bool CGtpEngine::ParseAnalyzeArgs(const Args& a, size_t from, int& side, AnalyzeRequest& request,
                                  std::string& r) {
  // [player] [interval] then key-value pairs.
  size_t i = from;
  if (i < a.size() && ParseColour(a[i], side)) ++i;
  if (i < a.size() && Digits(a[i])) request.Interval = std::stoi(a[i++]);
  for (; i < a.size(); i += 2) {
    const std::string& key = a[i];
    if (i + 1 >= a.size()) {
      r = "syntax error: " + key + " needs a value";
      return false;
    }
    const std::string& value = a[i + 1];
    bool ok;
    // The comma expression runs std::stoi only once Digits has passed, and then yields true.
    if (key == "interval") ok = Digits(value) && (request.Interval = std::stoi(value), true);
    else if (key == "minmoves") ok = Digits(value) && (request.MinMoves = std::stoi(value), true);
    else if (key == "maxmoves") ok = Digits(value) && (request.MaxMoves = std::stoi(value), true);
    else if (request.Kata && key == "ownership") ok = Truth(value, request.Ownership);
    else if (request.Kata && key == "ownershipStdev") ok = Truth(value, request.OwnershipStdev);
    else if (request.Kata && key == "pvVisits") ok = Truth(value, request.PvVisits);
    else {
      r = "syntax error: unknown key " + key;
      return false;
    }
    if (!ok) {
      r = "syntax error: bad value for " + key;
      return false;
    }
  }
  // An interval of 0 becomes 1. The clamp comes last so that it covers both ways of giving the
  // interval.
  request.Interval = std::clamp(request.Interval, 1, 100000);
  return true;
}

// An empty string means that there is nothing to report: the root gave no candidates, or the move
// limits left none to show.
std::string CGtpEngine::SnapshotLine() const {
  std::vector<Candidate> candidates;
  RootTerritory territory;
  if (!RootCandidates(candidates, &territory)) return "";
  return AnalysisLine(candidates, territory);
}

// Formats one complete line after the settings in analyze_. Nothing is sorted here, so all must
// already be in order of visits; the "order" field is just the index in shown.
std::string CGtpEngine::AnalysisLine(const std::vector<Candidate>& all,
                                     const RootTerritory& territory) const {
  const int n = Width();
  // The visited moves, most visited first; unvisited ones only to make up
  // minmoves; at most maxmoves.
  std::vector<const Candidate*> shown;
  for (const Candidate& c : all)
    if (c.Visits > 0) shown.push_back(&c);
  // With minmoves 5 and three visited moves, the first two unvisited ones are added.
  for (const Candidate& c : all)
    if (c.Visits <= 0 && static_cast<int>(shown.size()) < analyze_.MinMoves) shown.push_back(&c);
  // The upper limit is applied last, so it wins when minmoves is larger than maxmoves.
  if (static_cast<int>(shown.size()) > analyze_.MaxMoves) shown.resize(std::max(0, analyze_.MaxMoves));
  if (shown.empty()) return "";

  std::string line;
  for (size_t i = 0; i < shown.size(); ++i) {
    const Candidate& c = *shown[i];
    // Half the width of a 95% interval around the win rate: 0.6 after 100 visits gives 0.096 and
    // so an lcb of 0.504. A move without visits gets a spread of 1, which brings its lcb down to
    // 0.
    const double spread = c.Visits > 0 ? 1.96 * std::sqrt(c.Winrate * (1 - c.Winrate) / c.Visits) : 1;
    const double lcb = std::clamp(c.Winrate - spread, 0.0, 1.0);
    const std::string move = VertexText(n, c.Point), visits = std::to_string(c.Visits);
    line += i ? " info move " : "info move ";
    line += move;
    if (analyze_.Kata) {
      const std::string score = Fixed(c.ScoreMean, 3);
      // Utility stretches the win rate from 0..1 to -1..1, so 0.6 becomes 0.2. The same visit
      // count fills visits and edgeVisits, and the same mean fills scoreMean and scoreLead.
      line += " visits " + visits + " edgeVisits " + visits + " utility " + Fixed(2 * c.Winrate - 1, 6) +
              " winrate " + Fixed(c.Winrate, 6) + " scoreMean " + score + " scoreStdev " +
              Fixed(c.ScoreStdev, 3) + " scoreLead " + score + " prior " + Fixed(c.Prior, 6) + " lcb " +
              Fixed(lcb, 6) + " order " + std::to_string(i) + " pv";
    } else {
      line += " visits " + visits + " winrate " + Permyriad(c.Winrate) + " prior " + Permyriad(c.Prior) +
              " lcb " + Permyriad(lcb) + " order " + std::to_string(i) + " pv";
    }
    for (int p : c.Pv) line += ' ' + VertexText(n, p);
    if (analyze_.Kata && analyze_.PvVisits) {
      line += " pvVisits";
      for (int v : c.PvVisits) line += ' ' + std::to_string(v);
    }
  }
  // Every point from the top left (A19 on 19x19) along the rows to the
  // bottom right, +1 owned by the side to move.
  auto board = [&](const char* name, const std::vector<double>& values) {
    line += ' ';
    line += name;
    for (int row = n; row >= 1; --row) {
      for (int col = 1; col <= n; ++col) {
        const size_t p = static_cast<size_t>(PointOf(n, col, row));
        // A point beyond the end of values is written as 0, so the count of numbers is always n *
        // n, 81 on 9x9, and a reader can rely on position alone.
        line += ' ' + Fixed(p < values.size() ? std::clamp(values[p], -1.0, 1.0) : 0.0, 4);
      }
    }
  };
  // The board values describe the root, so they follow once after the last move instead of being
  // repeated for each.
  if (analyze_.Kata && analyze_.Ownership) board("ownership", territory.Ownership);
  if (analyze_.Kata && analyze_.OwnershipStdev) board("ownershipStdev", territory.OwnershipStdev);
  return line;
}

// Searches with analysis switched on, then lets the book's move replace the chosen one where the
// book knows the position. A negative result from the search is returned unchanged, without asking
// the book.
int CGtpEngine::AnalysedSearch(double seconds, int streamInterval, double planned) {
  const bool book = BookKnowsPosition();
  SetAnalysing(true);
  int move = Search(seconds, streamInterval, planned);
  // Switched off before SelectMove is called below, where the book's answer is wanted and not
  // another analysing search.
  SetAnalysing(false);
  if (book && move >= 0) {
    // The book answers at once, without a search; the snapshot stays the
    // analysing search's.
    const int bookMove = SelectMove(0, 1, 0, 0, std::max(1, options_.Threads));
    // Zero or a negative answer is no book move to play, so the search's own move stands.
    if (bookMove > 0) move = bookMove;
  }
  return move;
}

// Parses first, so a bad request gets an ordinary error answer and leaves the settings in analyze_
// as they were.
bool CGtpEngine::StartAnalysis(const Args& a, bool kata, std::string& r) {
  int side = KR_GetPlayerToMove();
  AnalyzeRequest request;
  request.Kata = kata;
  if (!ParseAnalyzeArgs(a, 0, side, request, r)) return false;
  analyze_ = request;
  ++answers_;
  // A GTP response ends with an empty line. Only one newline is written here, so the lines
  // streamed later still belong to this response. It has to go out before the background search
  // starts, or an info line could come ahead of the "=".
  Write("=" + currentId_ + "\n");
  answeredByHandler_ = true;
  StartBackground(side, request.Interval, true);
  return true;
}

// Unlike StartAnalysis this leaves the answer to GenMove, which takes its arguments as words, so
// the parsed side is turned back into "b" or "w". The settings must be in analyze_ before that
// call, since AnalysisLine reads them.
bool CGtpEngine::GenMoveAnalyze(const Args& a, bool kata, std::string& r) {
  int side = KR_GetPlayerToMove();
  AnalyzeRequest request;
  request.Kata = kata;
  if (!ParseAnalyzeArgs(a, 0, side, request, r)) return false;
  analyze_ = request;
  return GenMove({side == 0 ? "b" : "w", "stream"}, r, GenMode::Play, request.Interval);
}

// The four commands differ in two choices: whether a move is chosen, and the kata flag, which
// decides both the keys accepted and the format of the lines.
bool CGtpEngine::CmdLzAnalyze(const Args& a, std::string& r) { return StartAnalysis(a, false, r); }
bool CGtpEngine::CmdKataAnalyze(const Args& a, std::string& r) { return StartAnalysis(a, true, r); }
bool CGtpEngine::CmdLzGenMoveAnalyze(const Args& a, std::string& r) { return GenMoveAnalyze(a, false, r); }
bool CGtpEngine::CmdKataGenMoveAnalyze(const Args& a, std::string& r) {
  return GenMoveAnalyze(a, true, r);
}

}  // namespace kairo::gtp
