// kairo train playouts: learns the playout policy's weights from expert games
// by minorization-maximization on a generalized Bradley-Terry model of the
// policy's draw: the 3x3 shape weights and, optionally, the factors of the
// two playout pattern tables (table A keyed by the size-0 pattern around a
// neighbour of the last move, table B by its size-1 pattern).
//
// The policy draws a point p with a chance proportional to
//
//   strength(p) = w[s(p)] * m(p) + T(p)
//
// summed over the candidate list and the board pool: w[s] is the weight of
// p's shape seen by the side to move (the board pool); T(p) the fixed weight
// of a tactical candidate (escapes, counter-captures, the two-liberty atari,
// the nakade point); m(p) = 1 + 13 a b for a neighbour of the last move, with
// a and b the factors of its size-0 and size-1 patterns (1 when absent),
// m(p) = 1 + 13 for the point beyond a two-stone capture, and 1 elsewhere.
// The expert's move is modelled as such a draw. MM raises the likelihood by
// updating one block of parameters at a time (shapes, then A, then B), each
// expert move's strength split into its parts in proportion to their sizes:
//
//   x <- (wins of x) / sum over positions j of (coefficient of x in E[j]) / E[j]
//
// with E[j] the sum of the strengths of position j. The five shapes whose
// weights are given (0, 1, 2, 5, 7) keep them and set the scale. Each shape
// plays one virtual win and one virtual loss against strength 701, each
// pattern factor against factor 1, so that rare ones stay near neutral.
// Positions whose expert move the policy cannot draw (a pass, an eye or
// suicide point, the ko point) are left out.
//
// Patterns are taken up to the eight board symmetries (the smallest image
// hash names one); the hash sees own and enemy stones from the side to move,
// so colour-swapped positions share their patterns. A pattern's factor is
// stored under each of its distinct images, the most useful patterns first
// (occurrences times |log factor|), in the first free slot of the aligned
// probe block of its home; an image whose block is full is left out and
// counted.
//
// Games are replayed in parallel into per-game slots and joined in file
// order; the sums of an iteration run over fixed chunks of positions added
// in chunk order, so the same games give the same files whatever the thread
// count.
#include <algorithm>
#include <array>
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
#include <unordered_map>
#include <vector>

#include "board/CBoard.h"
#include "board/CMiniPatterns.h"
#include "playout/CRandomPlayer.h"
#include "GameReplay.h"
#include "OwnedBoard.h"
#include "PatternHarvest.h"
#include "patterns/PatternTables.h"
#include "SgfReader.h"
#include "Subcommands.h"

namespace KR_NS {
namespace {

using namespace kairo;

struct Options {
  std::string Games = "../shared/data/sgf19/train-01.sgf";
  std::string Out = "data/ShapeWeight.bin";
  std::string TableA, TableB;  // written when the patterns are learned
  int GameCount = 10000;
  int Iterations = 20;
  int Threads = 4;
  int MinCount = 20;  // occurrences a pattern needs to be learned
};

// A neighbour of the last move or the point beyond a two-stone capture: the
// points whose strength the pattern factors or the fixed boost multiply.
struct Special {
  uint16_t Shape;
  bool Neighbour;   // else beyond a capture: factor 1 + 13
  uint64_t Hash0;   // canonical size-0 and size-1 patterns (neighbours only)
  uint64_t Hash1;
  int32_t A = -1;   // learned factors, -1 for none
  int32_t B = -1;
};

// The positions of some games: per position its pool as (shape, points of
// that shape) pairs without the special points, its special points, the
// fixed tactical weight, and the expert's move.
struct Positions {
  std::vector<uint32_t> Start;  // first pair of each position (the joined set adds the end)
  std::vector<uint16_t> Shape;
  std::vector<uint16_t> Count;
  std::vector<uint32_t> SpecialStart;
  std::vector<Special> Specials;
  std::vector<double> Tactical;       // T summed over the candidates
  std::vector<double> PlayedTactical; // T of the expert's point
  std::vector<uint16_t> Played;       // shape of the expert's point
  std::vector<int8_t> PlayedSpecial;  // its index among the specials, or -1
  int64_t Skipped = 0;
  // Images of the patterns met, under their canonical hashes: size 0, and
  // size 1 followed by the size-0 images of the same occurrence (image k of
  // both under the same symmetry).
  std::unordered_map<uint64_t, std::array<uint64_t, 8>> Images0;
  std::unordered_map<uint64_t, std::array<uint64_t, 16>> Images1;

  void Append(Positions& other) {
    for (size_t j = 0; j < other.Played.size(); ++j) {
      Start.push_back(static_cast<uint32_t>(Shape.size()));
      SpecialStart.push_back(static_cast<uint32_t>(Specials.size()));
      Played.push_back(other.Played[j]);
      PlayedSpecial.push_back(other.PlayedSpecial[j]);
      Tactical.push_back(other.Tactical[j]);
      PlayedTactical.push_back(other.PlayedTactical[j]);
      const size_t end = j + 1 < other.Played.size() ? other.Start[j + 1] : other.Shape.size();
      for (size_t k = other.Start[j]; k < end; ++k) {
        Shape.push_back(other.Shape[k]);
        Count.push_back(other.Count[k]);
      }
      const size_t send =
          j + 1 < other.Played.size() ? other.SpecialStart[j + 1] : other.Specials.size();
      for (size_t k = other.SpecialStart[j]; k < send; ++k) Specials.push_back(other.Specials[k]);
    }
    Skipped += other.Skipped;
    Images0.insert(other.Images0.begin(), other.Images0.end());
    Images1.insert(other.Images1.begin(), other.Images1.end());
  }
};

constexpr int FixedShapes[] = {0, 1, 2, 5, 7};
constexpr uint32_t FixedWeights[] = {701, 797, 1344, 8495, 16601};
constexpr double PriorStrength = 701;
constexpr uint32_t MaxWeight = 102972;
constexpr double Boost = Policy.NeighbourBoost;
constexpr double MinFactor = 1.0 / 1024, MaxFactor = 1024;

bool ZeroShape(int s) { return (ShapeProperty[s] & (EyeShape | SuicideShape)) != 0; }

// The shape of empty point p seen by the side to move.
int MoverShape(const CBoard& b, int p) {
  const int code = b.ToMove == 0 ? b.tShapeCode[p] : SwapColours(b.tShapeCode[p]);
  return ShapeId[code];
}

// The canonical hashes of the size-0 and size-1 patterns around p (the
// smallest of their images); records the images.
void Canonical(const CBoard& b, int p, Positions& out, uint64_t& c0, uint64_t& c1) {
  std::array<uint64_t, 16> image;
  PatternImages(b, p, 1, image.data());
  PatternImages(b, p, 0, image.data() + 8);
  c1 = *std::min_element(image.begin(), image.begin() + 8);
  c0 = *std::min_element(image.begin() + 8, image.end());
  std::array<uint64_t, 8> image0;
  std::copy(image.begin() + 8, image.end(), image0.begin());
  out.Images0.emplace(c0, image0);
  out.Images1.emplace(c1, image);
}

// The candidates the policy lists before drawing (CRandomPlayer's
// BuildCandidates): the tactical ones with their fixed weights go to
// tactical[], the neighbours of the last move and the point beyond a
// two-stone capture to out's specials (with their patterns when patterns is
// set). Returns the tactical weight of the position; special[p] is the index
// + 1 of p among the position's specials.
double ListCandidates(const CBoard& b, bool patterns, double tactical[P], int special[P],
                      Positions& out) {
  const int* w = b.Weights[b.ToMove].tPointWeight;
  bool listed[P] = {};
  double total = 0;
  auto fixed = [&](int p, double weight) {
    listed[p] = true;
    tactical[p] = weight;
    total += weight;
  };
  for (int i = b.EscapeCaptures - 1; i >= 0; --i) {
    const int p = b.tEscapeCapture[i];
    if (w[p] != 0 && !listed[p]) fixed(p, Policy.CaptureWeight);
  }
  for (int i = b.Escapes - 1; i >= 0; --i) {
    const int p = b.tEscape[i];
    if (!listed[p]) fixed(p, Policy.EscapeWeight[b.tEscapeValue[i]]);
  }
  if (const int p = b.TwoLibAtari; p != 0 && w[p] != 0 && !listed[p]) fixed(p, Policy.TwoLibAtariWeight);
  if (const int p = b.NakadePoint; p != 0 && !listed[p]) fixed(p, Policy.NakadeWeight);
  const int last = b.PreviousMoves[0];
  if (last == PASS) return total;
  const uint32_t first = static_cast<uint32_t>(out.Specials.size());
  for (int k = 7; k >= 0; --k) {
    const int q = last + Dir8[k];
    if (w[q] == 0 || listed[q]) continue;
    listed[q] = true;
    Special s{static_cast<uint16_t>(MoverShape(b, q)), true, 0, 0};
    if (patterns) Canonical(b, q, out, s.Hash0, s.Hash1);
    out.Specials.push_back(s);
    special[q] = static_cast<int>(out.Specials.size() - first);
  }
  if (b.CapturedStrings == 1 && b.CapturedStones == 2) {
    const int q = 2 * b.tCapturedString[0] - last;
    if (w[q] != 0 && !listed[q]) {
      out.Specials.push_back(Special{static_cast<uint16_t>(MoverShape(b, q)), false, 0, 0});
      special[q] = static_cast<int>(out.Specials.size() - first);
    }
  }
  return total;
}

// Replays one game and appends its positions; false when a move is refused.
bool CollectGame(const kairo::sgf::Game& game, bool patterns, Positions& out) {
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
  double tactical[P];
  int special[P];
  for (const kairo::sgf::Stone& stone : game.Moves) {
    if (b.ToMove != stone.Colour - 1) b.Play(PASS, AllowRepetition);
    const int move = MovePoint(stone);
    const int* w = b.Weights[b.ToMove].tPointWeight;
    if (move != PASS && b.tBoard[move] == EMPTY && w[move] != 0) {
      std::fill(tactical, tactical + P, 0.0);
      std::fill(special, special + P, 0);
      const size_t firstSpecial = out.Specials.size();
      out.SpecialStart.push_back(static_cast<uint32_t>(firstSpecial));
      out.Tactical.push_back(ListCandidates(b, patterns, tactical, special, out));
      out.PlayedTactical.push_back(tactical[move]);
      out.PlayedSpecial.push_back(static_cast<int8_t>(special[move] - 1));
      out.Played.push_back(static_cast<uint16_t>(MoverShape(b, move)));
      seen.clear();
      for (int p = 1; p < P; ++p) {
        if (w[p] == 0 || special[p] != 0) continue;
        const int s = MoverShape(b, p);
        if (count[s]++ == 0) seen.push_back(static_cast<uint16_t>(s));
      }
      std::sort(seen.begin(), seen.end());
      out.Start.push_back(static_cast<uint32_t>(out.Shape.size()));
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

// A learned pattern: its canonical hash and how often it was a candidate.
struct Learned {
  uint64_t Hash;
  long Count = 0;
};

// Numbers the patterns met at least minCount times, by hash; returns the
// index of each (-1 below the threshold) through index.
std::vector<Learned> Vocabulary(const std::vector<std::pair<uint64_t, int>>& occurrences,
                                int minCount, std::unordered_map<uint64_t, int>& index) {
  std::unordered_map<uint64_t, long> counts;
  for (const auto& o : occurrences) ++counts[o.first];
  std::vector<Learned> kept;
  for (const auto& c : counts)
    if (c.second >= minCount) kept.push_back(Learned{c.first, c.second});
  std::sort(kept.begin(), kept.end(), [](const Learned& a, const Learned& b) { return a.Hash < b.Hash; });
  for (size_t i = 0; i < kept.size(); ++i) index[kept[i].Hash] = static_cast<int>(i);
  return kept;
}

// The factors of one table stored under every image, most useful first.
struct StoredTable {
  std::vector<PatternSlot> Slots;
  long Patterns = 0, Images = 0, NoSlot = 0, Shadowed = 0;
};

// images[hash] lists a pattern's eight images; with base (size 1), images
// 8..15 are the size-0 images, and an image is stored only where base finds
// its size-0 image (the lookup of B follows a hit in A).
template <size_t Images>
StoredTable Store(const PatternTableShape& shape, const std::vector<Learned>& learned,
                  const std::vector<double>& factor,
                  const std::unordered_map<uint64_t, std::array<uint64_t, Images>>& images,
                  const PatternWeightTable* base) {
  StoredTable t;
  t.Slots.assign(shape.Mask + 1, PatternSlot{0, 0});
  std::vector<int> order(learned.size());
  std::vector<double> use(learned.size());
  for (size_t i = 0; i < learned.size(); ++i) {
    order[i] = static_cast<int>(i);
    use[i] = learned[i].Count * std::fabs(std::log(factor[i]));
  }
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    if (use[a] != use[b]) return use[a] > use[b];
    return learned[a].Hash < learned[b].Hash;
  });
  for (int i : order) {
    const float f = static_cast<float>(factor[i]);
    if (f == 1.0f) continue;
    ++t.Patterns;
    const std::array<uint64_t, Images>& image = images.at(learned[i].Hash);
    for (int k = 0; k < 8; ++k) {
      const uint64_t h = image[k];
      if (std::find(image.begin(), image.begin() + k, h) != image.begin() + k) continue;
      // A size-1 factor counts only where the lookup of its size-0 image finds a factor.
      if (base && !base->Lookup(image[8 + k])) continue;
      ++t.Images;
      const uint32_t key = static_cast<uint32_t>(h), home = static_cast<uint32_t>(h >> 32) & shape.Mask;
      PatternSlot* free = nullptr;
      bool shadowed = false;
      for (uint32_t p = 0; p < shape.MaxProbes; ++p) {
        PatternSlot& slot = t.Slots[home ^ p];
        const bool empty = slot.Key == 0 && slot.Value == 0;
        if (!empty && slot.Key == key) shadowed = true;
        if (empty && !free) free = &slot;
      }
      if (shadowed) {
        ++t.Shadowed;
      } else if (!free) {
        ++t.NoSlot;
      } else {
        uint32_t v;
        std::memcpy(&v, &f, sizeof v);
        *free = PatternSlot{key, v};
      }
    }
  }
  return t;
}

bool WriteBytes(const std::string& path, const void* data, size_t bytes) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out || std::fwrite(data, 1, bytes, out) != bytes || std::fclose(out) != 0) {
    std::cerr << "kairo train playouts: cannot write " << path << "\n";
    return false;
  }
  return true;
}

bool WriteSlots(const std::string& path, const std::vector<PatternSlot>& slots) {
  std::vector<unsigned char> bytes(slots.size() * 8);
  for (size_t i = 0; i < slots.size(); ++i)
    for (int b = 0; b < 4; ++b) {
      bytes[8 * i + b] = static_cast<unsigned char>(slots[i].Key >> (8 * b));
      bytes[8 * i + 4 + b] = static_cast<unsigned char>(slots[i].Value >> (8 * b));
    }
  return WriteBytes(path, bytes.data(), bytes.size());
}

int Usage(std::ostream& out, int code) {
  out << "usage: kairo train playouts [options]\n"
         "Learns the playout weights of the 3x3 shapes, and with --table-a and --table-b the\n"
         "pattern factors of playout tables A and B, from 19x19 expert games by\n"
         "minorization-maximization over the policy's candidates and board pool.\n"
         "  --games FILE       collection, one game per line (../shared/data/sgf19/train-01.sgf)\n"
         "  --count N          games read from its start (10000)\n"
         "  --iterations N     MM iterations (20)\n"
         "  --threads N        threads that replay the games and sum the iterations (4)\n"
         "  --min-count N      occurrences a pattern needs to be learned (20)\n"

         "  --out FILE         shape table written (data/ShapeWeight.bin)\n"
         "  --table-a FILE     playout table A written (e.g. data/PlayoutTableA.bin)\n"
         "  --table-b FILE     playout table B written (e.g. data/PlayoutTableB.bin)\n";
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
    else if (arg == "--table-a") o.TableA = value;
    else if (arg == "--table-b") o.TableB = value;
    else if (arg == "--count" && number > 0) o.GameCount = number;
    else if (arg == "--iterations" && number > 0) o.Iterations = number;
    else if (arg == "--threads" && number > 0 && number <= 256) o.Threads = number;
    else if (arg == "--min-count" && number > 0) o.MinCount = number;
    else return Usage(std::cerr, 2);
  }
  if (o.TableA.empty() != o.TableB.empty()) {
    std::cerr << "kairo train playouts: --table-a and --table-b go together\n";
    return 2;
  }
  const bool patterns = !o.TableA.empty();

  const auto start = std::chrono::steady_clock::now();
  std::vector<kairo::sgf::Game> games;
  std::string error;
  if (!ReadGameLines(o.Games, 0, o.GameCount, games, error)) {
    std::cerr << "kairo train playouts: " << error << "\n";
    return 1;
  }
  std::fprintf(stderr, "kairo train playouts: %zu games of %s, %d threads, %s\n", games.size(),
               o.Games.c_str(), o.Threads, patterns ? "shapes and patterns" : "shapes");

  // Games replayed in parallel, each into its own slot, joined in file order.
  std::vector<Positions> perGame(games.size());
  std::vector<char> refused(games.size(), 0);
  {
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < o.Threads; ++t)
      workers.emplace_back([&] {
        for (size_t g; (g = next.fetch_add(1)) < games.size();) {
          refused[g] = !CollectGame(games[g], patterns, perGame[g]);
          const size_t d = ++done;
          if (d % 500 == 0 || d == games.size())
            std::fprintf(stderr, "  replayed %zu/%zu games\n", d, games.size());
        }
      });
    for (std::thread& w : workers) w.join();
  }
  Positions all;
  size_t totalPositions = 0, totalPairs = 0, totalSpecials = 0;
  for (const Positions& p : perGame) {
    totalPositions += p.Played.size();
    totalPairs += p.Shape.size();
    totalSpecials += p.Specials.size();
  }
  all.Start.reserve(totalPositions + 1);
  all.SpecialStart.reserve(totalPositions + 1);
  all.Played.reserve(totalPositions);
  all.PlayedSpecial.reserve(totalPositions);
  all.Tactical.reserve(totalPositions);
  all.PlayedTactical.reserve(totalPositions);
  all.Shape.reserve(totalPairs);
  all.Count.reserve(totalPairs);
  all.Specials.reserve(totalSpecials);
  int refusedGames = 0;
  for (size_t g = 0; g < games.size(); ++g) {
    if (refused[g]) {
      ++refusedGames;
    } else {
      all.Append(perGame[g]);
    }
    perGame[g] = Positions();
  }
  std::vector<kairo::sgf::Game>().swap(games);
  all.Start.push_back(static_cast<uint32_t>(all.Shape.size()));
  all.SpecialStart.push_back(static_cast<uint32_t>(all.Specials.size()));
  const size_t positions = all.Played.size();
  std::fprintf(stderr,
               "  %zu positions (%lld moves left out, %d games refused), %zu pool entries, %zu "
               "special candidates\n",
               positions, static_cast<long long>(all.Skipped), refusedGames, all.Shape.size(),
               all.Specials.size());
  if (positions == 0) {
    std::cerr << "kairo train playouts: no position to learn from\n";
    return 1;
  }

  // The patterns to learn: size 0 met often enough, and size 1 met often
  // enough around a learned size 0.
  std::vector<Learned> learnedA, learnedB;
  if (patterns) {
    std::vector<std::pair<uint64_t, int>> occ;
    for (const Special& s : all.Specials)
      if (s.Neighbour) occ.push_back({s.Hash0, 0});
    std::unordered_map<uint64_t, int> indexA, indexB;
    learnedA = Vocabulary(occ, o.MinCount, indexA);
    occ.clear();
    for (Special& s : all.Specials) {
      if (!s.Neighbour) continue;
      const auto a = indexA.find(s.Hash0);
      if (a == indexA.end()) continue;
      s.A = a->second;
      occ.push_back({s.Hash1, 0});
    }
    learnedB = Vocabulary(occ, o.MinCount, indexB);
    for (Special& s : all.Specials) {
      if (s.A < 0) continue;
      const auto b = indexB.find(s.Hash1);
      if (b == indexB.end()) continue;
      s.B = b->second;
    }
    std::fprintf(stderr, "  patterns met at least %d times: %zu of size 0, %zu of size 1\n",
                 o.MinCount, learnedA.size(), learnedB.size());
  }

  // Strengths start at the rule's shape weights and neutral factors.
  std::vector<double> gamma(ShapeCount), shapeWins(ShapeCount), shapeDen(ShapeCount);
  std::vector<bool> fixed(ShapeCount, false);
  for (int s = 0; s < ShapeCount; ++s) gamma[s] = RuleShapeWeight(s);
  for (int i = 0; i < 5; ++i) {
    gamma[FixedShapes[i]] = FixedWeights[i];
    fixed[FixedShapes[i]] = true;
  }

  std::vector<double> a(learnedA.size(), 1.0), b(learnedB.size(), 1.0);
  std::vector<double> aWins(a.size()), aDen(a.size()), bWins(b.size()), bDen(b.size());
  std::vector<double> E(positions);

  auto factorOf = [&](const Special& s) {
    if (!s.Neighbour) return 1.0;
    return (s.A >= 0 ? a[s.A] : 1.0) * (s.B >= 0 ? b[s.B] : 1.0);
  };
  // Fixed chunks of positions, summed on the threads and added in chunk order.
  constexpr size_t Chunk = 8192;
  const size_t chunks = (positions + Chunk - 1) / Chunk;
  std::vector<std::vector<double>> partDen(chunks, std::vector<double>(ShapeCount));
  std::vector<double> partLog(chunks);
  // E[j] for every position and, when shapes is set, the shapes' denominators
  // and the log-likelihood of the expert moves.
  auto sums = [&](bool shapes) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < o.Threads; ++t)
      workers.emplace_back([&] {
        for (size_t c; (c = next.fetch_add(1)) < chunks;) {
          std::vector<double>& den = partDen[c];
          if (shapes) std::fill(den.begin(), den.end(), 0.0);
          double logLikelihood = 0;
          const size_t end = std::min(positions, (c + 1) * Chunk);
          for (size_t j = c * Chunk; j < end; ++j) {
            double e = all.Tactical[j];
            for (uint32_t k = all.Start[j]; k < all.Start[j + 1]; ++k) e += all.Count[k] * gamma[all.Shape[k]];
            for (uint32_t k = all.SpecialStart[j]; k < all.SpecialStart[j + 1]; ++k) {
              const Special& s = all.Specials[k];
              e += gamma[s.Shape] * (1 + Boost * factorOf(s));
            }
            E[j] = e;
            if (!shapes) continue;
            double played = gamma[all.Played[j]] + all.PlayedTactical[j];
            if (all.PlayedSpecial[j] >= 0)
              played += gamma[all.Played[j]] * Boost * factorOf(all.Specials[all.SpecialStart[j] + all.PlayedSpecial[j]]);
            logLikelihood += std::log(played / e);
            for (uint32_t k = all.Start[j]; k < all.Start[j + 1]; ++k) den[all.Shape[k]] += all.Count[k] / e;
            for (uint32_t k = all.SpecialStart[j]; k < all.SpecialStart[j + 1]; ++k) {
              const Special& s = all.Specials[k];
              den[s.Shape] += (1 + Boost * factorOf(s)) / e;
            }
          }
          partLog[c] = logLikelihood;
        }
      });
    for (std::thread& w : workers) w.join();
    double logLikelihood = 0;
    if (shapes) {
      std::fill(shapeDen.begin(), shapeDen.end(), 0.0);
      for (size_t c = 0; c < chunks; ++c) {
        for (int s = 0; s < ShapeCount; ++s) shapeDen[s] += partDen[c][s];
        logLikelihood += partLog[c];
      }
    }
    return logLikelihood / positions;
  };
  // The expert move's strength split into pool, boosted and tactical parts.
  struct Parts {
    double Pool, Boosted, Tactical;
  };
  auto parts = [&](size_t j) {
    const double w = gamma[all.Played[j]];
    Parts p{w, 0, all.PlayedTactical[j]};
    if (all.PlayedSpecial[j] >= 0)
      p.Boosted = w * Boost * factorOf(all.Specials[all.SpecialStart[j] + all.PlayedSpecial[j]]);
    return p;
  };
  auto clampFactor = [](double x) { return std::clamp(x, MinFactor, MaxFactor); };

  double logLikelihood = 0;
  for (int iteration = 1; iteration <= o.Iterations; ++iteration) {
    // Shapes.
    logLikelihood = sums(true);
    std::fill(shapeWins.begin(), shapeWins.end(), 1.0);
    for (size_t j = 0; j < positions; ++j) {
      const Parts p = parts(j);
      shapeWins[all.Played[j]] += (p.Pool + p.Boosted) / (p.Pool + p.Boosted + p.Tactical);
    }
    for (int s = 0; s < ShapeCount; ++s) {
      if (fixed[s] || ZeroShape(s)) continue;
      gamma[s] = shapeWins[s] / (shapeDen[s] + 2.0 / (gamma[s] + PriorStrength));
    }
    if (patterns) {
      // Table A, then table B, each given the others.
      for (int table = 0; table < 2; ++table) {
        std::vector<double>& x = table == 0 ? a : b;
        std::vector<double>& wins = table == 0 ? aWins : bWins;
        std::vector<double>& den = table == 0 ? aDen : bDen;
        sums(false);
        std::fill(wins.begin(), wins.end(), 1.0);
        std::fill(den.begin(), den.end(), 0.0);
        for (size_t j = 0; j < positions; ++j) {
          for (uint32_t k = all.SpecialStart[j]; k < all.SpecialStart[j + 1]; ++k) {
            const Special& s = all.Specials[k];
            const int i = table == 0 ? s.A : s.B;
            if (i < 0) continue;
            // The coefficient of x[i] in E[j].
            den[i] += gamma[s.Shape] * Boost * factorOf(s) / x[i] / E[j];
          }
          if (all.PlayedSpecial[j] < 0) continue;
          const Special& s = all.Specials[all.SpecialStart[j] + all.PlayedSpecial[j]];
          const int i = table == 0 ? s.A : s.B;
          if (i < 0) continue;
          const Parts p = parts(j);
          wins[i] += p.Boosted / (p.Pool + p.Boosted + p.Tactical);
        }
        for (size_t i = 0; i < x.size(); ++i) x[i] = clampFactor(wins[i] / (den[i] + 2.0 / (x[i] + 1.0)));
      }
    }
    std::fprintf(stderr, "  iteration %2d: mean log-likelihood of the expert move %.4f\n", iteration,
                 logLikelihood);
  }
  logLikelihood = sums(true);
  std::fprintf(stderr, "  after %d iterations: mean log-likelihood %.4f\n", o.Iterations, logLikelihood);

  unsigned char bytes[ShapeCount * 4];
  int clamped = 0;
  for (int s = 0; s < ShapeCount; ++s) {
    double w = ZeroShape(s) ? 1 : std::round(gamma[s]);
    if (w < 1 || w > MaxWeight) ++clamped;
    const uint32_t v = static_cast<uint32_t>(std::clamp(w, 1.0, double(MaxWeight)));
    for (int k = 0; k < 4; ++k) bytes[4 * s + k] = static_cast<unsigned char>(v >> (8 * k));
  }
  if (!WriteBytes(o.Out, bytes, sizeof bytes)) return 1;

  if (patterns) {
    for (Learned& l : learnedA) l.Count = 0;
    for (Learned& l : learnedB) l.Count = 0;
    for (const Special& s : all.Specials) {
      if (s.A >= 0) ++learnedA[s.A].Count;
      if (s.B >= 0) ++learnedB[s.B].Count;
    }
    const StoredTable tableA = Store(PlayoutTableAShape, learnedA, a, all.Images0, nullptr);
    PatternWeightTable lookupA;
    lookupA.Attach(tableA.Slots.data(), PlayoutTableAShape.Mask, PlayoutTableAShape.MaxProbes);
    const StoredTable tableB =
        Store(PlayoutTableBShape, learnedB, b, all.Images1, &lookupA);
    const int clampedA = static_cast<int>(std::count_if(a.begin(), a.end(), [](double x) {
      return x <= MinFactor || x >= MaxFactor;
    }));
    const int clampedB = static_cast<int>(std::count_if(b.begin(), b.end(), [](double x) {
      return x <= MinFactor || x >= MaxFactor;
    }));
    std::fprintf(stderr,
                 "  table A: %ld patterns, %ld images, %ld without a slot, %ld shadowed, %d "
                 "factors at the bounds\n"
                 "  table B: %ld patterns, %ld images, %ld without a slot, %ld shadowed, %d "
                 "factors at the bounds\n",
                 tableA.Patterns, tableA.Images, tableA.NoSlot, tableA.Shadowed, clampedA,
                 tableB.Patterns, tableB.Images, tableB.NoSlot, tableB.Shadowed, clampedB);
    if (!WriteSlots(o.TableA, tableA.Slots) || !WriteSlots(o.TableB, tableB.Slots)) return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr,
               "kairo train playouts: %zu positions, %d iterations, log-likelihood %.4f, %d "
               "weights clamped to 1..%u, %.0f s; wrote %s%s%s%s%s\n",
               positions, o.Iterations, logLikelihood, clamped, MaxWeight, seconds, o.Out.c_str(),
               patterns ? ", " : "", o.TableA.c_str(), patterns ? ", " : "", o.TableB.c_str());
  return 0;
}

}  // namespace KR_NS

int PlayoutsTrainMain(int argc, char** argv) { return bs_19x19::TrainShapes(argc, argv); }
