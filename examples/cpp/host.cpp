// A C++ host: the engine plays a short 9x9 game against itself through the
// library's exports, and the host prints the moves and the final position.
// Exits with status 1 when the library answers something unexpected.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "KR-Multi.h"

namespace {

// One engine instance per board size for the life of the object.
class Game {
 public:
  explicit Game(int size) {
    KR_Initialize();
    if (!KR_SetBoardSize(size, size)) throw std::runtime_error("no such board size");
  }
  ~Game() { KR_Destroy(); }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  int Size() const { return KR_GetBoardWidth(); }

  std::string Vertex(int point) const {
    if (point == 0) return "pass";
    if (point < 0) return "resign";
    const int stride = Size() + 2;
    return std::string(1, "ABCDEFGHJKLMNOPQRST"[point % stride - 1]) +
           std::to_string(point / stride);
  }

  void Play(int point) {
    if (int refused = KR_PlayMove(point))
      throw std::runtime_error("move " + Vertex(point) + " refused: " + std::to_string(refused));
  }

  std::string Render() const {
    std::string text;
    const int n = Size();
    for (int r = n; r >= 1; --r) {
      for (int c = 1; c <= n; ++c) text += ".#O"[KR_GetStone(r * (n + 2) + c) % 3];
      text += '\n';
    }
    return text;
  }
};

}  // namespace

int main() {
  try {
    Game game(9);
    KR_SetKomi(13);
    int moves = 0;
    while (moves < 30 && !KR_IsGameOver()) {
      const int colour = KR_GetPlayerToMove();
      // 2000 playouts for the rest of the game, no clock, may resign, 2 threads.
      const int point = KR_SelectMove(2000, 0, 0, 1, 2);
      std::printf("%3d %s %s\n", ++moves, colour == 0 ? "B" : "W", game.Vertex(point).c_str());
      if (point < 0) break;
      game.Play(point);
    }
    std::printf("%s", game.Render().c_str());
    KR_ComputeFinalStatus();
    std::printf("%d moves, expected score %.1f, final score %+.1f\n", moves,
                KR_GetExpectedScore() / 2.0, KR_GetFinalScore() / 2.0);
  } catch (const std::exception& e) {
    std::printf("unexpected: %s\n", e.what());
    return 1;
  }
  return 0;
}
