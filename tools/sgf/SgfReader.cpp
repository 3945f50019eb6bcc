/*
 * Turns SGF text into Game records with a recursive-descent parser that makes one forward pass and
 * builds no tree. Collection loops over games, GameTree recurses through variations, Node splits
 * out properties, and Property writes what it understands into the Game it was handed. All of them
 * share one read position, which each leaves just past what it consumed. The first failure stores
 * its message through Fail, and the false result travels straight up to the caller. ReadFile only
 * loads the bytes and hands them to ParseCollection.
 */
#include "SgfReader.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace kairo::sgf {

namespace {

// Holds references to the text and the error string, so both must outlive the parser; one instance
// serves one walk over the text.
class Parser {
 public:
  Parser(const std::string& text, std::string& error) : Text(text), Error(error) {}

  // Empty or blank text succeeds with no games. A game is appended once its tree has closed, so a
  // half-read one is dropped.
  bool Collection(std::vector<Game>& games) {
    SkipSpace();
    while (Pos < Text.size()) {
      if (Text[Pos] != '(') return Fail("expected '(' at the start of a game");
      Game game;
      if (!GameTree(game, 0)) return false;
      games.push_back(std::move(game));
      SkipSpace();
    }
    return true;
  }

 private:
  // A game tree; depth 0 is the root tree, whose first line is the main line.
  bool GameTree(Game& game, int depth) {
    ++Pos;  // '('
    bool first = true;
    SkipSpace();
    while (Pos < Text.size() && Text[Pos] == ';') {
      ++Pos;
      // Only the very first node of the outermost tree counts as root; nodes of nested trees never
      // fill Root.
      if (!Node(game, first && depth == 0)) return false;
      first = false;
      SkipSpace();
    }
    if (first) return Fail("a game tree without a node");
    bool mainLine = true;
    while (Pos < Text.size() && Text[Pos] == '(') {
      if (mainLine) {
        if (!GameTree(game, depth + 1)) return false;
        mainLine = false;
      } else {
        // Side variations are still parsed, to find their closing ')' and check their syntax, but
        // into a throwaway game. It needs the real board size because Point checks coordinates
        // against it.
        Game ignored;
        ignored.Size = game.Size;
        if (!GameTree(ignored, depth + 1)) return false;
      }
      SkipSpace();
    }
    if (Pos >= Text.size() || Text[Pos] != ')') return Fail("expected ')'");
    ++Pos;
    return true;
  }

  bool Node(Game& game, bool root) {
    SkipSpace();
    while (Pos < Text.size() && std::isupper(static_cast<unsigned char>(Text[Pos]))) {
      std::string id;
      while (Pos < Text.size() && std::isalpha(static_cast<unsigned char>(Text[Pos]))) {
        // Lower-case letters in a name are skipped, so "SiZe" is read as "SZ".
        if (std::isupper(static_cast<unsigned char>(Text[Pos]))) id += Text[Pos];
        ++Pos;
      }
      SkipSpace();
      std::vector<std::string> values;
      while (Pos < Text.size() && Text[Pos] == '[') {
        std::string value;
        if (!Value(value)) return false;
        values.push_back(std::move(value));
        SkipSpace();
      }
      if (values.empty()) return Fail("property " + id + " without a value");
      if (!Property(game, root, id, values)) return false;
    }
    return true;
  }

  bool Value(std::string& value) {
    ++Pos;  // '['
    while (Pos < Text.size() && Text[Pos] != ']') {
      // A backslash makes the next character literal: "a\]b" yields "a]b" instead of ending the
      // value at the bracket.
      if (Text[Pos] == '\\' && Pos + 1 < Text.size()) ++Pos;
      value += Text[Pos++];
    }
    if (Pos >= Text.size()) return Fail("unterminated property value");
    ++Pos;
    return true;
  }

  // Node refuses a property without values, so values[0] exists here. Unknown properties are
  // accepted, and in the root they are still kept in Root.
  bool Property(Game& game, bool root, const std::string& id, const std::vector<std::string>& values) {
    if (root) game.Root[id] = values;
    if (id == "SZ") {
      int size = std::atoi(values[0].c_str());
      if (size < 2 || size > 25) return Fail("unsupported board size " + values[0]);
      game.Size = size;
    } else if (id == "KM") {
      game.Komi = std::atof(values[0].c_str());
    } else if (id == "HA") {
      game.Handicap = std::atoi(values[0].c_str());
    } else if (id == "RE") {
      game.Result = values[0];
    } else if (id == "B" || id == "W") {
      Stone s;
      if (!Point(values[0], game.Size, true, s)) return false;
      s.Colour = id == "B" ? 1 : 2;
      game.Moves.push_back(s);
    } else if (id == "AB" || id == "AW") {
      for (const std::string& v : values) {
        Stone s;
        if (!Point(v, game.Size, false, s)) return false;
        s.Colour = id == "AB" ? 1 : 2;
        game.Setup.push_back(s);
      }
    }
    return true;
  }

  // "dp": column d, line p from the top; "" (and "tt" up to 19x19) a pass.
  bool Point(const std::string& v, int size, bool passAllowed, Stone& s) {
    // On boards up to 19 lines 't' lies outside, so "tt" is free to mean a pass; from 20 lines on
    // it is the point in column 20.
    if (v.empty() || (v == "tt" && size <= 19)) {
      if (!passAllowed) return Fail("a setup stone without a point");
      s.Col = s.Row = 0;
      return true;
    }
    if (v.size() != 2 || v[0] < 'a' || v[1] < 'a' || v[0] - 'a' >= size || v[1] - 'a' >= size)
      return Fail("point [" + v + "] is not on the board");
    s.Col = v[0] - 'a' + 1;
    // SGF counts rows from the top and Stone from the bottom. With size 19, "dp" gives column 3 +
    // 1 = 4 and row 19 - 15 = 4.
    s.Row = size - (v[1] - 'a');
    return true;
  }

  void SkipSpace() {
    while (Pos < Text.size() && std::isspace(static_cast<unsigned char>(Text[Pos]))) ++Pos;
  }

  bool Fail(const std::string& why) {
    Error = why + " (at byte " + std::to_string(Pos) + ")";
    return false;
  }

  const std::string& Text;
  std::string& Error;
  size_t Pos = 0;
};

}  // namespace

bool ParseCollection(const std::string& text, std::vector<Game>& games, std::string& error) {
  Parser parser(text, error);
  return parser.Collection(games);
}

bool ReadFile(const std::string& path, std::vector<Game>& games, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseCollection(text.str(), games, error);
}

}  // namespace kairo::sgf
