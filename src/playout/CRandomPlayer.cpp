// The playout policy: candidate list, the two-pool draw, the replacement
// moves, the rescue of a big string the move would leave to an attack, and
// the special first move of a playout below the tree.
#include "playout/CRandomPlayer.h"

#include "board/CMiniPatterns.h"
#include "tactics/LadderRead.h"
#include "patterns/PatternHash.h"
#include "tactics/Tactics.h"

namespace KR_NS {

namespace {

constexpr int Around[4] = {Dir4[3], Dir4[2], Dir4[1], Dir4[0]};  // N, E, S, W

// Flags of a candidate move and of a move drawn from the board.
constexpr int CandidateFlags = NoFillBetweenOwn | NoSelfAtari;
constexpr int TwoLibAtariFlags = NoFillBetweenOwn;
constexpr int BoardFlags = NoFillBetweenOwn | NoSelfAtariNakade;

// trunc(weight * factor), saturated to the 32-bit range.
uint32_t Scale(uint32_t weight, float factor) {
  const float f = static_cast<float>(weight) * factor;
  if (!(f > 0.0f)) return 0;
  if (f >= 4294967040.0f) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(f);
}

// x mod n for a 32-bit x; a sum of weights beyond 32 bits leaves x as it is.
uint64_t Reduce(uint32_t x, uint64_t n) {
  return n <= 0xFFFFFFFFu ? x % static_cast<uint32_t>(n) : x;
}

}  // namespace

int CRandomPlayer::BuildCandidates(CBoard& board, Candidate* list) {
  const int* w = board.Weights[board.ToMove].tPointWeight;
  int n = 0;
  // Lists p once; a zero weight (a tiny pattern factor) can never be drawn.
  auto add = [&](int p, uint32_t weight) {
    board.SetMark(p);
    if (weight != 0) list[n++] = {p, weight};
  };
  board.NewMark();
  for (int i = board.EscapeCaptures - 1; i >= 0; --i) {
    const int p = board.tEscapeCapture[i];
    if (w[p] != 0 && !board.IsMarked(p)) add(p, Policy.CaptureWeight);
  }
  for (int i = board.Escapes - 1; i >= 0; --i) {
    const int p = board.tEscape[i];
    if (!board.IsMarked(p)) add(p, Policy.EscapeWeight[board.tEscapeValue[i]]);
  }
  if (const int p = board.TwoLibAtari; p != 0 && w[p] != 0 && !board.IsMarked(p))
    add(p, Policy.TwoLibAtariWeight);
  if (const int p = board.NakadePoint; p != 0 && !board.IsMarked(p)) add(p, Policy.NakadeWeight);
  const int last = board.PreviousMoves[0];
  if (last == PASS) return n;
  // The neighbours of the last move, E, SE, S, SW, W, NW, N, NE, their
  // pattern weights read together.
  int neighbours[8];
  float factors[8];
  int nears = 0;
  for (int k = 7; k >= 0; --k) {
    const int q = last + Dir8[k];
    if (w[q] != 0 && !board.IsMarked(q)) neighbours[nears++] = q;
  }
  PlayoutPatternWeights(board, neighbours, nears, factors);
  for (int i = 0; i < nears; ++i) {
    const int q = neighbours[i];
    const uint32_t boosted = static_cast<uint32_t>(Policy.NeighbourBoost) * static_cast<uint32_t>(w[q]);
    add(q, Scale(boosted, factors[i]));
  }
  // Beyond the first stone of a two-stone string just captured.
  if (board.CapturedStrings == 1 && board.CapturedStones == 2) {
    const int q = 2 * board.tCapturedString[0] - last;
    if (w[q] != 0 && !board.IsMarked(q))
      add(q, static_cast<uint32_t>(Policy.NeighbourBoost) * static_cast<uint32_t>(w[q]));
  }
  return n;
}

int CRandomPlayer::GenerateMove(CBoard& board) {
  Candidate list[MaxCandidates];
  const int twoLibAtari = board.TwoLibAtari;
  int n = BuildCandidates(board, list);
  uint64_t listWeight = 0;
  for (int i = 0; i < n; ++i) listWeight += list[i].Weight;
  const WeightBlock& weights = board.Weights[board.ToMove];

  while (n > 0) {
    const uint64_t boardWeight = static_cast<uint32_t>(weights.WeightTotal);
    if (Reduce(Random.Next(), boardWeight + listWeight) <= boardWeight) break;
    uint64_t r = Reduce(Random.Next(), listWeight);
    int i = 0;
    while (r >= list[i].Weight) r -= list[i++].Weight;
    const int p = list[i].Point;
    const int m = TryPlay(board, p, p == twoLibAtari ? TwoLibAtariFlags : CandidateFlags);
    if (m != 0) {
      const int s = board.tString[m];
      if (board.CapturedStones != 0 || board.tStones[s] <= 6 || board.tLibs[s] != 2 ||
          ReadTwoLib(board, m, 1) <= 0)
        return m;
      // The move leaves a big string to an attack: save it instead, or give
      // the candidate up.
      board.UndoStone();
      const int rescue = RescueMove(board, m);
      if (rescue != 0 && board.PlayStone(rescue, 0) == rescue) return rescue;
    }
    listWeight -= list[i].Weight;
    list[i] = list[--n];
  }
  return DrawFromBoard(board);
}

int CRandomPlayer::DrawFromBoard(CBoard& board) {
  const int colour = board.ToMove + 1;
  WeightBlock& weights = board.Weights[board.ToMove];
  int refused[A];
  int refusals = 0;
  int move = PASS;
  while (weights.WeightTotal > 0) {
    uint32_t r = Random.Next() % static_cast<uint32_t>(weights.WeightTotal);
    int y = 0;
    while (r >= static_cast<uint32_t>(weights.tRowWeight[y])) r -= weights.tRowWeight[y++];
    int p = Point(1, y + 1);
    while (r >= static_cast<uint32_t>(weights.tPointWeight[p])) r -= weights.tPointWeight[p++];
    move = TryPlay(board, p, BoardFlags);
    if (move != PASS) break;
    // Not again within this move.
    refused[refusals++] = p;
    board.ZeroWeight(colour, p);
  }
  if (move == PASS) board.Play(PASS, 0);
  for (int i = refusals - 1; i >= 0; --i)
    if (board.tBoard[refused[i]] == EMPTY) board.UpdateWeights(refused[i]);
  return move;
}

int CRandomPlayer::TryPlay(CBoard& board, int p, int flags) {
  const int o = 2 - board.ToMove;
  const int* w = board.Weights[board.ToMove].tPointWeight;
  const uint32_t props = board.ShapeProperties(p);
  int move = p;
  if (props & kairo::FalseEyeShape) {
    // Capture a diagonal attacker rather than fill the false eye.
    constexpr int Diagonals[4] = {-S + 1, -S - 1, S - 1, S + 1};  // SE, SW, NW, NE
    for (int d : Diagonals) {
      const int q = p + d;
      if (board.tBoard[q] != o) continue;
      const int s = board.tString[q];
      if (board.tLibs[s] == 1) {
        const int lib = board.tAtariLib[s];
        if (w[lib] != 0) {
          move = lib;
          break;
        }
      } else if (board.tLibs[s] == 2) {
        const int r = ReadTwoLib(board, q, 1);
        if (r > 0 && w[r] != 0) {
          move = r;
          break;
        }
      }
    }
  } else if ((props & kairo::SingleLibShape) && board.Kos == 0) {
    // A lone stone with one liberty: where the throw-in achieves nothing,
    // take its liberty instead.
    int lib = 0;
    for (int d : Around)
      if (board.tBoard[p + d] == EMPTY) lib = p + d;
    // The diagonal anticlockwise of each of N, E, S, W: NW, NE, SE, SW.
    constexpr int Diagonals[4] = {S - 1, S + 1, -S + 1, -S - 1};
    int score = 0, bonus = 0, edges = 0;
    for (int d : Diagonals) {
      const int q = p + d;
      const int v = board.tBoard[q];
      if (v == o) {
        score += 2;
      } else if (v == OFFBOARD) {
        score += 1;
        ++edges;
      } else if (v == EMPTY) {
        score += 1;
        const int code = board.tShapeCode[q];
        const int opponentView = board.ToMove == 0 ? kairo::SwapColours(code) : code;
        if (kairo::ShapePropertyOf(opponentView) & kairo::EyeShape) score += 1;
      } else {
        const int s = board.tString[q];
        if (board.tLibs[s] == 1) {
          const int a = board.tAtariLib[s];
          if (board.ShapeProperties(a) & kairo::SuicideShape)
            bonus += 1;
          else if (a == lib)
            bonus += 3;
        }
      }
    }
    if (edges == 3) score += 1;
    if (score + 2 * bonus >= 6 && w[lib] != 0 && !(board.ShapeProperties(lib) & kairo::FollowUpShape))
      move = lib;
  }
  if (board.tBoard[move] != EMPTY) return 0;
  return board.PlayStone(move, flags);
}

[[gnu::noinline]] int CRandomPlayer::RescueMove(CBoard& board, int m) {
  const int c = board.ToMove + 1, o = 3 - c;
  // Flood the string m joined: its stones and each of their neighbours once.
  bool seen[P] = {};
  int queue[A];
  int queued = 0;
  int attackers[A];
  int attackerStones = 0;
  for (int d : Around) {
    const int q = m + d;
    if (board.tBoard[q] == c && !seen[q]) {
      seen[q] = true;
      queue[queued++] = q;
    }
  }
  for (int head = 0; head < queued; ++head) {
    for (int d : Around) {
      const int y = queue[head] + d;
      if (seen[y]) continue;
      seen[y] = true;
      if (board.tBoard[y] == c)
        queue[queued++] = y;
      else if (board.tBoard[y] == o && board.tLibs[board.tString[y]] == 2)
        attackers[attackerStones++] = y;
    }
  }
  // Attack points on the two-liberty strings around; the last one that
  // touches the string (and is not m) saves it.
  int attacks[A];
  int found = 0;
  for (int i = 0; i < attackerStones; ++i) {
    const int r = ReadTwoLib(board, attackers[i], 1);
    if (r > 0) attacks[found++] = r;
  }
  for (int i = found - 1; i >= 0; --i)
    if (seen[attacks[i]] && attacks[i] != m) return attacks[i];
  return 0;
}

int CRandomPlayer::FirstPlayoutMove(CGoPlayer& player, CBoard& board) {
  const int c = board.ToMove + 1;
  // A lone escape: if the ladder catches the string anyway, do not waste
  // the playout's first move on it.
  if (board.Escapes == 1) {
    const int q = board.tEscape[0];
    board.tBoard[q] = c;
    int shared = 1;
    const int code = GroupCode(board, q, shared);
    board.tBoard[q] = EMPTY;
    if (!IsDeadShape(code)) {
      for (int d : Around) {
        const int z = q + d;
        if (board.tBoard[z] != c || board.tLibs[board.tString[z]] != 1) continue;
        LadderRead record;
        ReadLadder(record, board, z);
        if (record.Result != LadderNoEscape) break;
        board.Escapes = 0;
        WeightBlock& weights = board.Weights[board.ToMove];
        const int change = 1 - weights.tPointWeight[q];
        weights.WeightTotal += change;
        weights.tRowWeight[row(q)] += change;
        weights.tPointWeight[q] = 1;
        const int move = player.GenerateMove(board);
        if (board.tBoard[q] == EMPTY) board.UpdateWeights(q);
        return move;
      }
    }
  }
  // The last move's string in a working ladder: start it.
  const int last = board.PreviousMoves[0];
  if (last != PASS && board.tBoard[last] == 3 - c && board.tLibs[board.tString[last]] == 2) {
    int shared = 1;
    if (!IsDeadShape(GroupCode(board, last, shared))) {
      LadderRead record;
      ReadLadder(record, board, last);
      if (record.Result == LadderCaptured) {
        const int attack = record.tMove[1];
        if (board.Play(attack, 0) == attack) {
          // The ladder runs on: keep the opponent's escape out of its candidates.
          if (board.Escapes == 1) {
            board.Escapes = 0;
            board.PreviousMoves[0] = PASS;
          }
          return attack;
        }
      }
    }
  }
  return player.GenerateMove(board);
}

void CRandomPlayer::PlayToEnd(CBoard& board) {
  board.Passes = 0;
  while (board.Passes < 3) GenerateMove(board);
}

void CRandomPlayer::Playout(CBoard& board, bool fromTreeNode) {
  if (fromTreeNode)
    FirstPlayoutMove(*this, board);
  else
    GenerateMove(board);
  PlayToEnd(board);
}

}  // namespace KR_NS
