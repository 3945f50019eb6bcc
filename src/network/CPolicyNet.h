// Evaluation of the policy network on one position of this board size: the
// logit of every on-board point for the side to move. One evaluator holds
// its own activations, so each thread needs its own; the weights are shared.
#pragma once

#include <memory>

#include "board/CBoard.h"
#include "network/PolicyWeights.h"

namespace KR_NS {

class CPolicyNet {
 public:
  // An evaluator of weights (which must outlive it), or of the embedded
  // weights when null. Available() is false when there are none.
  explicit CPolicyNet(const kairo::PolicyWeights* weights = nullptr);
  ~CPolicyNet();
  CPolicyNet(const CPolicyNet&) = delete;
  CPolicyNet& operator=(const CPolicyNet&) = delete;

  bool Available() const { return Filters > 0; }

  // Logits of every on-board point of board's position, by point index
  // (logits[p]; other entries untouched). Deterministic: the same position
  // gives the same bits on every call and thread. Allocates nothing.
  void Evaluate(const CBoard& board, float logits[P]);
  // The same from point codes and the side to move (see PolicyInput.h).
  void EvaluateCodes(const uint8_t codes[A], int blackToMove, float logits[P]);

  // Softmax of logits over the given moves (on-board points), into
  // probabilities[i] for moves[i]; the result sums to 1 over the moves.
  static void Softmax(const float logits[P], const int* moves, int count, float* probabilities);

 private:
  int Filters = 0;
  int Blocks = 0;
  // Weights reordered for the kernel: per convolution, groups of four
  // output channels, [group][in][tap][4].
  std::unique_ptr<float[]> Packed;
  std::unique_ptr<float[]> Biases;
  std::unique_ptr<int[]> PackedOffset;  // start of each convolution in Packed
  const kairo::PolicyWeights* Weights = nullptr;
  // Activations: three buffers of Filters channels, each channel a padded
  // grid with slack on both sides for the kernel's reads past the frame.
  std::unique_ptr<float[]> Buffer;
  float* Activation[3] = {};
  float* Input = nullptr;
};

}  // namespace KR_NS
