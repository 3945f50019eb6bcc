// kairo train playouts: learns the playout weights of the 3x3 shapes from
// expert games by minorization-maximization (a generalized Bradley-Terry
// model) over the playout policy's board pool.
//
// In every position of the games the board pool offers each empty point whose
// shape weight, seen by the side to move, is not zero (eye and suicide shapes
// are never drawn), with probability proportional to that weight. The model
// is the same: the expert's move is a point of the pool drawn in proportion
// to the strength of its shape. MM raises the likelihood of the expert moves
// at each step:
//
//   gamma[s] <- W[s] / sum over positions j of C[s][j] / E[j]
//
// with W[s] the expert moves of shape s, C[s][j] the points of shape s in
// position j and E[j] the sum of the strengths of j's pool. The five rows
// whose weights are given (shapes 0, 1, 2, 5, 7) keep them and set the scale.
// Each shape also plays one virtual win and one virtual loss against a
// shape of strength 701, so that rare shapes stay near the empty shape.
// Positions whose expert move is not in the pool (a pass, a move into an eye
// shape) are left out. Games are read in file order and the sums are taken
// in that order, so the same games give the same table.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CBoard.h"
#include "CMiniPatterns.h"
#include "GameReplay.h"
#include "OwnedBoard.h"
#include "SgfReader.h"
#include "Subcommands.h"

namespace KR_NS {
namespace {

using namespace kairo;

struct Options {
  std::string Games = "/work/shared/data/sgf19/train-01.sgf";
  std::string Out = "data/ShapeWeight.bin";
  int GameCount = 2000;
  int Iterations = 40;
  int Threads = 4;
};

// The positions of some games: per position, its pool as (shape, points of
// that shape) pairs and the shape of the expert's move.
struct Positions {
  std::vector<uint32_t> Start;  // first pair of each position (the joined set adds the end)
  std::vector<uint16_t> Shape;
  std::vector<uint16_t> Count;
  std::vector<uint16_t> Played;
  int64_t Skipped = 0;

  void Append(const Positions& other) {
    for (size_t j = 0; j < other.Played.size(); ++j) {
      Start.push_back(static_cast<uint32_t>(Shape.size()));
      Played.push_back(other.Played[j]);
      const size_t end = j + 1 < other.Played.size() ? other.Start[j + 1] : other.Shape.size();
      for (size_t k = other.Start[j]; k < end; ++k) {
        Shape.push_back(other.Shape[k]);
        Count.push_back(other.Count[k]);
      }
    }
    Skipped += other.Skipped;
  }
};

constexpr int FixedShapes[] = {0, 1, 2, 5, 7};
constexpr uint32_t FixedWeights[] = {701, 797, 1344, 8495, 16601};
constexpr double PriorStrength = 701;
constexpr uint32_t MaxWeight = 102972;

bool ZeroShape(int s) { return (ShapeProperty[s] & (EyeShape | SuicideShape)) != 0; }

// The shape of empty point p seen by the side to move.
int MoverShape(const CBoard& b, int p) {
  const int code = b.ToMove == 0 ? b.tShapeCode[p] : SwapColours(b.tShapeCode[p]);
  return ShapeId[code];
}

// Replays one game and appends its positions; false when a move is refused.
bool CollectGame(const kairo::sgf::Game& game, Positions& out) {
  if (game.Size != N) return false;
  auto owned = std::make_unique<OwnedBoard>();
  CBoard& b = owned->board;
  auto play = [&](const kairo::sgf::Stone& stone, int flags) {
    if (b.ToMove != stone.Colour - 1) b.Play(PASS, flags);
    return b.Play(MovePoint(stone), flags) != 0;
  };
  for (const kairo::sgf::Stone& stone : game.Setup)
    if (!play(stone, 0)) return false;
  int count[ShapeCount] = {};
  std::vector<uint16_t> seen;
  for (const kairo::sgf::Stone& stone : game.Moves) {
    if (b.ToMove != stone.Colour - 1) b.Play(PASS, AllowRepetition);
    const int move = MovePoint(stone);
    const int played = move != PASS && b.tBoard[move] == EMPTY ? MoverShape(b, move) : InvalidShape;
    if (played >= 0 && !ZeroShape(played)) {
      seen.clear();
      for (int p = 1; p < P; ++p) {
        if (b.tBoard[p] != EMPTY) continue;
        const int s = MoverShape(b, p);
        if (s < 0 || ZeroShape(s)) continue;
        if (count[s]++ == 0) seen.push_back(static_cast<uint16_t>(s));
      }
      std::sort(seen.begin(), seen.end());
      out.Start.push_back(static_cast<uint32_t>(out.Shape.size()));
      out.Played.push_back(static_cast<uint16_t>(played));
      for (uint16_t s : seen) {
        out.Shape.push_back(s);
        out.Count.push_back(static_cast<uint16_t>(count[s]));
        count[s] = 0;
      }
    } else {
      ++out.Skipped;
    }
    if (!b.Play(move, AllowRepetition)) return false;
  }
  return true;
}

int Usage(std::ostream& out, int code) {
  out << "usage: kairo train playouts [options]\n"
         "Learns the playout weights of the 3x3 shapes from 19x19 expert games by\n"
         "minorization-maximization over the board pool and writes data/ShapeWeight.bin.\n"
         "  --games FILE       collection, one game per line (/work/shared/data/sgf19/train-01.sgf)\n"
         "  --count N          games read from its start (2000)\n"
         "  --iterations N     MM iterations (40)\n"
         "  --threads N        threads that replay the games (4)\n"
         "  --out FILE         table written (data/ShapeWeight.bin)\n";
  return code;
}

}  // namespace

int TrainShapes(int argc, char** argv) {
  Options o;
  if (argc == 2 && !std::strcmp(argv[1], "--help")) return Usage(std::cout, 0);
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) return Usage(std::cerr, 2);
    const std::string arg = argv[i], value = argv[i + 1];
    const int number = std::atoi(value.c_str());
    if (arg == "--games") o.Games = value;
    else if (arg == "--out") o.Out = value;
    else if (arg == "--count" && number > 0) o.GameCount = number;
    else if (arg == "--iterations" && number > 0) o.Iterations = number;
    else if (arg == "--threads" && number > 0 && number <= 256) o.Threads = number;
    else return Usage(std::cerr, 2);
  }

  const auto start = std::chrono::steady_clock::now();
  std::vector<kairo::sgf::Game> games;
  std::string error;
  if (!ReadGameLines(o.Games, 0, o.GameCount, games, error)) {
    std::cerr << "kairo train playouts: " << error << "\n";
    return 1;
  }
  std::fprintf(stderr, "kairo train playouts: %zu games of %s, %d threads\n", games.size(),
               o.Games.c_str(), o.Threads);

  // Games replayed in parallel, each into its own slot, joined in file order.
  std::vector<Positions> perGame(games.size());
  std::vector<char> refused(games.size(), 0);
  std::atomic<size_t> next{0};
  std::atomic<size_t> done{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < o.Threads; ++t)
    workers.emplace_back([&] {
      for (size_t g; (g = next.fetch_add(1)) < games.size();) {
        refused[g] = !CollectGame(games[g], perGame[g]);
        const size_t d = ++done;
        if (d % 250 == 0 || d == games.size())
          std::fprintf(stderr, "  replayed %zu/%zu games\n", d, games.size());
      }
    });
  for (std::thread& w : workers) w.join();
  Positions all;
  int refusedGames = 0;
  for (size_t g = 0; g < games.size(); ++g) {
    if (refused[g]) {
      ++refusedGames;
      continue;
    }
    all.Append(perGame[g]);
    perGame[g] = Positions();
  }
  all.Start.push_back(static_cast<uint32_t>(all.Shape.size()));
  const size_t positions = all.Played.size();
  std::fprintf(stderr, "  %zu positions (%lld moves left out, %d games refused), %zu pool entries\n",
               positions, static_cast<long long>(all.Skipped), refusedGames, all.Shape.size());
  if (positions == 0) {
    std::cerr << "kairo train playouts: no position to learn from\n";
    return 1;
  }

  // Strengths start at the current table's weights (1 where it has none).
  std::vector<double> gamma(ShapeCount), wins(ShapeCount, 1.0), denominator(ShapeCount);
  std::vector<bool> fixed(ShapeCount, false);
  for (int s = 0; s < ShapeCount; ++s) gamma[s] = std::max<uint32_t>(ShapeWeight[s], 1);
  for (int i = 0; i < 5; ++i) {
    gamma[FixedShapes[i]] = FixedWeights[i];
    fixed[FixedShapes[i]] = true;
  }
  for (size_t j = 0; j < positions; ++j) wins[all.Played[j]] += 1.0;

  for (int iteration = 1; iteration <= o.Iterations; ++iteration) {
    std::fill(denominator.begin(), denominator.end(), 0.0);
    double logLikelihood = 0;
    for (size_t j = 0; j < positions; ++j) {
      double e = 0;
      for (uint32_t k = all.Start[j]; k < all.Start[j + 1]; ++k) e += all.Count[k] * gamma[all.Shape[k]];
      logLikelihood += std::log(gamma[all.Played[j]] / e);
      for (uint32_t k = all.Start[j]; k < all.Start[j + 1]; ++k) denominator[all.Shape[k]] += all.Count[k] / e;
    }
    for (int s = 0; s < ShapeCount; ++s) {
      if (fixed[s] || ZeroShape(s)) continue;
      gamma[s] = wins[s] / (denominator[s] + 2.0 / (gamma[s] + PriorStrength));
    }
    std::fprintf(stderr, "  iteration %2d: mean log-likelihood of the expert move %.4f\n", iteration,
                 logLikelihood / positions);
  }

  unsigned char bytes[ShapeCount * 4];
  int clamped = 0;
  for (int s = 0; s < ShapeCount; ++s) {
    double w = ZeroShape(s) ? 1 : std::round(gamma[s]);
    if (w < 1 || w > MaxWeight) ++clamped;
    const uint32_t v = static_cast<uint32_t>(std::clamp(w, 1.0, double(MaxWeight)));
    for (int b = 0; b < 4; ++b) bytes[4 * s + b] = static_cast<unsigned char>(v >> (8 * b));
  }
  FILE* out = std::fopen(o.Out.c_str(), "wb");
  if (!out || std::fwrite(bytes, 1, sizeof bytes, out) != sizeof bytes || std::fclose(out) != 0) {
    std::cerr << "kairo train playouts: cannot write " << o.Out << "\n";
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "kairo train playouts: %zu positions, %d iterations, %d weights clamped to 1..%u, %.0f s; wrote %s\n",
               positions, o.Iterations, clamped, MaxWeight, seconds, o.Out.c_str());
  return 0;
}

}  // namespace KR_NS

int PlayoutsTrainMain(int argc, char** argv) { return bs_19x19::TrainShapes(argc, argv); }
