// kairo train: the trainers of the engine's learned data, one per data set.
#include <cstring>
#include <iostream>

#include "Subcommands.h"

// Picks the trainer by the first argument and returns its exit status. Whole words are compared,
// so "policy" and "policy-export" cannot be confused whatever their order.
int TrainMain(int argc, char** argv) {
  // Without an argument the empty string matches no trainer, and the call ends in the usage on
  // stderr with status 2.
  const char* what = argc >= 2 ? argv[1] : "";
  // The arguments move up once more, so the trainer finds its own name in argv[0] and its options
  // from argv[1].
  if (!std::strcmp(what, "book")) return BookTrainMain(argc - 1, argv + 1);
  if (!std::strcmp(what, "playouts")) return PlayoutsTrainMain(argc - 1, argv + 1);
  if (!std::strcmp(what, "policy-export")) return PolicyExportMain(argc - 1, argv + 1);
  if (!std::strcmp(what, "policy")) return PolicyTrainMain(argc - 1, argv + 1);
  // These four share one entry point, which gets the arguments unshifted: argv[0] is still "train"
  // and the step's name is in argv[1], where ModelTrainMain can tell them apart.
  for (const char* step : {"patterns", "gammas", "evaluate", "all"})
    if (!std::strcmp(what, step)) return ModelTrainMain(argc, argv);
  const bool help = !std::strcmp(what, "--help") || !std::strcmp(what, "-h");
  (help ? std::cout : std::cerr)
      << "usage: kairo train WHAT [options]\n\n"
         "  patterns  harvests the twelve geometric pattern tables from game records\n"
         "  gammas    learns the gammas of the move-prediction model (MM)\n"
         "  evaluate  rates the moves of game records with the engine's own strengths\n"
         "  all       patterns, gammas, then evaluate\n"
         "  book      grows the 9x9 opening book from the engine's searches and GNU Go's replies\n"
         "  playouts  learns the playout weights of the 3x3 shapes from expert games\n"
         "  policy-export  writes the policy network's training positions from game records\n"
         "  policy    trains the policy network on them (PyTorch; tools/train/policy.py)\n\n"
         "'kairo train WHAT --help' explains the options of each.\n";
  return help ? 0 : 2;
}
