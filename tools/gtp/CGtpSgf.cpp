// loadsgf and printsgf: the game as an SGF record, read with the project's
// SGF reader.
#include <cmath>
#include <fstream>
#include <sstream>

#include "CGtpEngine.h"
#include "GtpVertex.h"
#include "KR-Multi.h"
#include "SgfReader.h"

namespace kairo::gtp {

namespace {

// Turns the current game into SGF text and back. The writer walks the handicap stones and the move
// list. The loader reads a file's first game, refuses what the engine can't hold, and replays the
// rest through the same move path, so the move list is rebuilt. Both commands look at the file
// switch before touching a disk, and a load that fails part way puts the earlier game back.
std::string SgfPoint(int width, int point) {
  if (point == 0) return "";
  // Rows count from the bottom here but from the top in SGF: column 4, row 16 on 19x19 gives "dd".
  const int c = ColOf(width, point), r = RowOf(width, point);
  return {static_cast<char>('a' + c - 1), static_cast<char>('a' + width - r)};
}

}  // namespace

std::string CGtpEngine::SgfText() const {
  const int n = Width();
  std::ostringstream s;
  s << "(;GM[1]FF[4]CA[UTF-8]AP[Kairo:0.1]SZ[" << n << "]KM[" << KR_GetKomi() / 2.0 << "]RU["
    << (options_.AreaScoring ? "Chinese" : "Japanese") << "]";
  if (!handicap_.empty()) {
    s << "HA[" << handicap_.size() << "]AB";
    for (int p : handicap_) s << '[' << SgfPoint(n, p) << ']';
  }
  // A pass comes out as empty brackets. A pass inserted to change the turn has no entry of its
  // own, so two moves of one colour may follow each other.
  for (const GameMove& m : moves_) s << "\n;" << (m.Side == 0 ? 'B' : 'W') << '[' << SgfPoint(n, m.Point) << ']';
  s << ")\n";
  return s.str();
}

bool CGtpEngine::CmdPrintSgf(const Args& a, std::string& r) {
  if (a.size() > 1) {
    r = "syntax error";
    return false;
  }
  const std::string text = SgfText();
  if (a.empty()) {
    r = text;
    while (!r.empty() && r.back() == '\n') r.pop_back();
    return true;
  }
  if (!options_.AllowFiles) {
    r = "files are switched off";
    return false;
  }
  std::ofstream file(a[0]);
  file << text;
  // Closing flushes the buffer, so a write that fails only then still shows in the test below.
  file.close();
  if (!file) {
    r = "cannot write " + a[0];
    return false;
  }
  return true;
}

bool CGtpEngine::CmdLoadSgf(const Args& a, std::string& r) {
  // Stays this high when no number is given, so the whole game is played.
  int moveNumber = 1 << 30;
  // At most nine digits, so stoi cannot overflow an int.
  if (a.empty() || a.size() > 2 ||
      (a.size() == 2 && (a[1].size() > 9 || a[1].find_first_not_of("0123456789") != std::string::npos ||
                         (moveNumber = std::stoi(a[1])) < 1))) {
    r = "syntax error";
    return false;
  }
  if (!options_.AllowFiles) {
    r = "files are switched off";
    return false;
  }
  std::vector<sgf::Game> games;
  std::string error;
  if (!sgf::ReadFile(a[0], games, error) || games.empty()) {
    r = "cannot load file" + (error.empty() ? std::string() : ": " + error);
    return false;
  }
  const sgf::Game& game = games[0];
  const double half = game.Komi * 2;
  if (game.Size != 9 && game.Size != 13 && game.Size != 19) {
    r = "unacceptable size";
    return false;
  }
  if (half != std::floor(half) || std::fabs(half) > 2000) {
    r = "komi must be a multiple of 0.5 within 1000 points";
    return false;
  }
  // Taken after the checks that need no board; from here each refusal must go through fail.
  const Snapshot before = Save();
  auto fail = [&](const std::string& why) {
    Restore(before);
    r = why;
    return false;
  };
  KR_SetBoardSize(game.Size, game.Size);
  if (game.Size != before.Width) ApplyMemory();
  ResetGame();
  KR_SetKomi(static_cast<int>(half));
  const int n = game.Size;
  for (const sgf::Stone& stone : game.Setup) {
    if (stone.Colour != 1) return fail("white set-up stones are not supported");
    if (stone.IsPass()) continue;
    const int p = PointOf(n, stone.Col, stone.Row);
    if (KR_GetStone(p) != 0) return fail("set-up stone on an occupied point");
    KR_AddHandicapStone(p);
    handicap_.push_back(p);
  }
  int next = KR_GetPlayerToMove();
  const auto pl = game.Root.find("PL");
  if (pl != game.Root.end() && !pl->second.empty()) ParseColour(pl->second[0], next);
  for (size_t i = 0; i < game.Moves.size(); ++i) {
    const sgf::Stone& m = game.Moves[i];
    const int side = m.Colour == 1 ? 0 : 1;
    // Stops before the numbered move: 3 plays two moves and reports the third's colour.
    if (static_cast<int>(i) + 1 >= moveNumber) {
      next = side;
      break;
    }
    const int p = m.IsPass() ? 0 : PointOf(n, m.Col, m.Row);
    if (PlayFor(side, p) != 0) return fail("illegal move " + std::to_string(i + 1) + " in the file");
    next = 1 - side;
  }
  r = next == 0 ? "black" : "white";
  return true;
}

}  // namespace kairo::gtp
