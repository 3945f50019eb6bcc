/*
 * Counts the patterns around played moves size by size and fills one hash table per size with the
 * most frequent ones. A move counts for size k only if the tables of all smaller sizes find its
 * patterns, so the sizes must run in ascending order, each table filled before the next harvest.
 * Occurrences are grouped by their smallest symmetric hash and the top groups kept; CollectImages
 * then replays the games where these first occurred to get their images, and Insert places the
 * images in slots. Parallel jobs write only to entries of their own, and sorting fixes the order
 * of the result.
 */
#include "PatternHarvest.h"

#include <algorithm>
#include <iomanip>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "GameReplay.h"
#include "patterns/PatternHash.h"
#include "patterns/PatternKeys.h"

namespace KR_NS {

namespace {

constexpr int Reach = 7;  // rings reach 7 lines out
constexpr int Cells = 2 * Reach + 1;

// For every symmetry t and every relative position (dx, dy) within reach,
// the row of the pattern key table of the image position t(dx, dy).
struct ImageRows {
  // Indexed by symmetry, then by cell, the position counted row by row from the corner (-7, -7).
  // For (dx, dy) = (2, -1) the cell is 6 * 15 + 9 = 99; symmetry 4 swaps the coordinates to (-1,
  // 2), so Row[4][99] is 2 * S - 1 + P.
  int Row[8][Cells * Cells];
  ImageRows() {
    for (int dy = -Reach; dy <= Reach; ++dy)
      for (int dx = -Reach; dx <= Reach; ++dx) {
        const int image[8][2] = {{dx, dy},  {-dx, dy}, {dx, -dy}, {-dx, -dy},
                                 {dy, dx},  {-dy, dx}, {dy, -dx}, {-dy, -dx}};
        for (int t = 0; t < 8; ++t)
          Row[t][(dy + Reach) * Cells + dx + Reach] = image[t][1] * S + image[t][0] + P;
      }
  }
};

// Built on first use; C++ makes concurrent first calls from worker threads wait until the one
// initialisation is done.
const ImageRows& Rows() {
  static const ImageRows rows;
  return rows;
}

// One occurrence of a pattern: its smallest image and where it was played.
struct Occurrence {
  uint64_t Canonical;
  uint32_t Game;
  uint32_t Move;
  // Ties on the hash go by game and move, so that sorting puts the earliest occurrence of a
  // pattern at the head of its run.
  bool operator<(const Occurrence& o) const {
    if (Canonical != o.Canonical) return Canonical < o.Canonical;
    if (Game != o.Game) return Game < o.Game;
    return Move < o.Move;
  }
};

uint64_t Canonical(const uint64_t images[8]) { return *std::min_element(images, images + 8); }

}  // namespace

// Computes all eight hashes in one walk over rings 0 to k. The board is read once per point; only
// the key row differs between the images. XOR makes the order of the points irrelevant, which is
// why symmetric copies, met in another order, still get the same hashes. An offset of more than
// Reach lines would index outside the row table.
void PatternImages(const CBoard& board, int p, int k, uint64_t images[8]) {
  const ImageRows& rows = Rows();
  for (int t = 0; t < 8; ++t) images[t] = 0;
  const int pc = p % S, pr = p / S;
  for (int ring = 0; ring <= k; ++ring) {
    const CPatternRing& r = PatternRing(p, ring);
    for (int i = 0; i < r.Size; ++i) {
      const int q = r.tPoint[i];
      const int cell = (q / S - pr + Reach) * Cells + (q % S - pc + Reach);
      const int s = PointState(board, q);
      for (int t = 0; t < 8; ++t) images[t] ^= PatternKeyTable[rows.Row[t][cell] * PointStates + s];
    }
  }
}

CPatternHarvest::CPatternHarvest(const int levels[RingCount],
                                 const kairo::PatternTableShape shapes[RingCount]) {
  for (int k = 0; k < RingCount; ++k) {
    Levels[k] = levels[k];
    Shapes[k] = shapes[k];
    // A slot with key and value both 0 is what Insert takes for empty. The table is attached to
    // the vector's own memory, so Slots[k] may be filled later but must not be resized.
    Slots[k].assign(shapes[k].Mask + 1, kairo::PatternSlot{0, 0});
    Tables[k].Attach(Slots[k].data(), shapes[k].Mask, shapes[k].MaxProbes);
  }
}

void CPatternHarvest::AttachTo(kairo::PatternWeightTable tables[RingCount]) const {
  for (int k = 0; k < RingCount; ++k)
    tables[k].Attach(Slots[k].data(), Shapes[k].Mask, Shapes[k].MaxProbes);
}

void CPatternHarvest::Run(const kairo::train::Corpus& corpus, int threads, bool quiet,
                          std::ostream& log) {
  GamesOfOtherSizes = 0;
  for (const kairo::sgf::Game& g : corpus.Games) GamesOfOtherSizes += g.Size != N;
  log << "size  moves reached  patterns seen  kept  count of last  images  no slot\n";
  for (int k = 0; k < RingCount; ++k) {
    HarvestSize(k, corpus, threads, quiet);
    const HarvestedSize& z = Sizes[k];
    log << std::setw(4) << k << std::setw(15) << z.Occurrences << std::setw(15) << z.Seen
        << std::setw(6) << z.Kept << std::setw(15) << z.LastKeptCount << std::setw(8)
        << z.Images << std::setw(9) << z.Overflows + z.Shadowed << std::endl;
  }
}

void CPatternHarvest::HarvestSize(int k, const kairo::train::Corpus& corpus, int threads,
                                  bool quiet) {
  const long games = static_cast<long>(corpus.Games.size());
  std::vector<std::vector<Occurrence>> perGame(games);
  // Elements are char because vector<bool> packs its bits, and jobs writing neighbouring entries
  // would then race.
  std::vector<char> cut(games, 0);
  kairo::train::ParallelFor(
      "patterns of size " + std::to_string(k) + ", games", games, threads, quiet, [&](long g) {
        const kairo::sgf::Game& game = corpus.Games[g];
        if (game.Size != N) return;
        std::unique_ptr<OwnedBoard> position(new OwnedBoard());
        std::vector<Occurrence>& out = perGame[g];
        std::string error;
        cut[g] = !ReplayMoves(game, *position, error, [&](CBoard& board, int i, int m) {
          if (m == PASS || board.tBoard[m] != EMPTY) return true;
          uint64_t hashes[RingCount];
          PatternHashes(board, m, hashes);
          // At size 0 this loop is empty, so every stone move on an empty point counts.
          for (int j = 0; j < k; ++j)
            if (!Tables[j].Lookup(hashes[j])) return true;
          uint64_t images[8];
          PatternImages(board, m, k, images);
          out.push_back(Occurrence{Canonical(images), static_cast<uint32_t>(g),
                                   static_cast<uint32_t>(i)});
          return true;
        });
      });
  // Assigned, not added up: every size replays the same games and finds the same ones cut short.
  GamesCutShort = std::count(cut.begin(), cut.end(), 1);

  // Buckets by the top byte of the canonical hash, sorted in parallel: the
  // order of the result depends only on the occurrences.
  constexpr int Buckets = 256;
  std::vector<std::vector<Occurrence>> bucket(Buckets);
  long total = 0;
  for (auto& v : perGame) total += static_cast<long>(v.size());
  for (auto& v : perGame) {
    // Equal hashes share their top byte and so their bucket, which keeps the occurrences of one
    // pattern within a single job.
    for (const Occurrence& o : v) bucket[o.Canonical >> 56].push_back(o);
    // The swap with an empty vector gives the memory back at once; clear() would keep the
    // capacity.
    std::vector<Occurrence>().swap(v);
  }
  // Per bucket, the distinct patterns: count and first occurrence.
  struct Distinct {
    uint64_t Canonical;
    long Count;
    uint32_t Game, Move;
  };
  std::vector<std::vector<Distinct>> distinct(Buckets);
  kairo::train::ParallelFor("counting", Buckets, threads, true, [&](long b) {
    std::vector<Occurrence>& v = bucket[b];
    std::sort(v.begin(), v.end());
    // Each round takes one run of equal hashes, v[i] to v[j - 1]. A run from i = 4 to j = 7 is a
    // pattern with count 3, first seen at v[4].
    for (size_t i = 0; i < v.size();) {
      size_t j = i;
      while (j < v.size() && v[j].Canonical == v[i].Canonical) ++j;
      distinct[b].push_back(Distinct{v[i].Canonical, static_cast<long>(j - i), v[i].Game, v[i].Move});
      i = j;
    }
    std::vector<Occurrence>().swap(v);
  });
  std::vector<Distinct> all;
  for (auto& d : distinct) all.insert(all.end(), d.begin(), d.end());
  // The most frequent first; equal counts by their hash.
  std::sort(all.begin(), all.end(), [](const Distinct& a, const Distinct& b) {
    return a.Count != b.Count ? a.Count > b.Count : a.Canonical < b.Canonical;
  });

  HarvestedSize& z = Sizes[k];
  z.Occurrences = total;
  z.Seen = static_cast<long>(all.size());
  z.Kept = static_cast<int>(std::min<long>(Levels[k], z.Seen));
  z.LastKeptCount = z.Kept ? all[z.Kept - 1].Count : 0;
  Kept[k].assign(z.Kept, KeptPattern());
  std::vector<std::pair<uint32_t, uint32_t>> firstSeen(z.Kept);
  for (int i = 0; i < z.Kept; ++i) {
    Kept[k][i].Canonical = all[i].Canonical;
    Kept[k][i].Count = all[i].Count;
    firstSeen[i] = {all[i].Game, all[i].Move};
  }
  // Insert reads the image lists that CollectImages fills, so the two must run in this order.
  CollectImages(k, firstSeen, corpus, threads, quiet);
  Insert(k);
}

// The images of each kept pattern, read where it was first played.
void CPatternHarvest::CollectImages(int k,
                                    const std::vector<std::pair<uint32_t, uint32_t>>& firstSeen,
                                    const kairo::train::Corpus& corpus, int threads, bool quiet) {
  std::map<uint32_t, std::vector<std::pair<uint32_t, int>>> byGame;  // game -> (move, pattern)
  for (size_t i = 0; i < firstSeen.size(); ++i)
    byGame[firstSeen[i].first].push_back({firstSeen[i].second, static_cast<int>(i)});
  // Gives the jobs an index into the map. The pointers stay valid because std::map does not move
  // its nodes.
  std::vector<const std::pair<const uint32_t, std::vector<std::pair<uint32_t, int>>>*> jobs;
  for (auto& entry : byGame) {
    std::sort(entry.second.begin(), entry.second.end());
    jobs.push_back(&entry);
  }
  kairo::train::ParallelFor(
      "images of size " + std::to_string(k), static_cast<long>(jobs.size()), threads, quiet,
      [&](long j) {
        const auto& job = *jobs[j];
        std::unique_ptr<OwnedBoard> position(new OwnedBoard());
        std::string error;
        size_t next = 0;  // moves of a game's patterns are in ascending order
        ReplayMoves(corpus.Games[job.first], *position, error, [&](CBoard& board, int i, int m) {
          while (next < job.second.size() && job.second[next].first == static_cast<uint32_t>(i)) {
            uint64_t images[8];
            PatternImages(board, m, k, images);
            // A pattern has just one first occurrence, so no two jobs write to the same list. The
            // images are sorted first because std::unique drops only neighbouring duplicates.
            std::vector<uint64_t>& out = Kept[k][job.second[next].second].Images;
            out.assign(images, images + 8);
            std::sort(out.begin(), out.end());
            out.erase(std::unique(out.begin(), out.end()), out.end());
            ++next;
          }
          // Ends the replay once the last pattern of this game has been read.
          return next < job.second.size();
        });
      });
}

// Images are stored in the order of their share of the occurrences, the
// pattern's count divided by its number of images: when a probe block runs
// full, the images left out are those met least often. A symmetric pattern
// (the empty centre has one image) loses all its occurrences with its image,
// so it goes before an eight-image pattern of the same count.
void CPatternHarvest::Insert(int k) {
  // A count of 800 over 8 images gives a share of 100 each, so a pattern with count 300 and a
  // single image goes first. Index starts at 1, so a filled slot never has value 0 and cannot pass
  // for an empty one, even if its key is 0.
  struct Image {
    double Share;
    uint32_t Index;
    uint64_t Hash;
  };
  std::vector<Image> order;
  for (size_t i = 0; i < Kept[k].size(); ++i)
    for (uint64_t h : Kept[k][i].Images)
      order.push_back(Image{double(Kept[k][i].Count) / Kept[k][i].Images.size(),
                            static_cast<uint32_t>(i + 1), h});
  std::sort(order.begin(), order.end(), [](const Image& a, const Image& b) {
    if (a.Share != b.Share) return a.Share > b.Share;
    return a.Index != b.Index ? a.Index < b.Index : a.Hash < b.Hash;
  });
  HarvestedSize& z = Sizes[k];
  const uint32_t mask = Shapes[k].Mask, probes = Shapes[k].MaxProbes;
  for (const Image& image : order) {
    const uint64_t h = image.Hash;
    ++z.Images;
    // The slot stores only the low half of the hash; the high half chooses where the search
    // starts.
    const uint32_t key = static_cast<uint32_t>(h), home = static_cast<uint32_t>(h >> 32) & mask;
    kairo::PatternSlot* free = nullptr;
    bool shadowed = false;
    for (uint32_t p = 0; p < probes; ++p) {
      // With home = 13 and 4 probes this visits slots 13, 12, 15 and 14, so homes 12 to 15 all
      // share one block.
      kairo::PatternSlot& slot = Slots[k][home ^ p];
      const bool empty = slot.Key == 0 && slot.Value == 0;
      // The search goes on after a free slot is found, because an image with another home in the
      // block may have put the same key further along. Two images with equal keys in one block
      // could not be told apart, so the later one, with the smaller or equal share, stays out.
      if (!empty && slot.Key == key) shadowed = true;
      if (empty && !free) free = &slot;
    }
    if (shadowed) {
      ++z.Shadowed;
      Unstored[k].push_back(h);
    } else if (!free) {
      ++z.Overflows;
      Unstored[k].push_back(h);
    } else {
      *free = kairo::PatternSlot{key, image.Index};
    }
  }
  std::sort(Unstored[k].begin(), Unstored[k].end());
}

}  // namespace KR_NS
