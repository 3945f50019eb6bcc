// kairo train: the trainers of the engine's learned data, one per data set.
#include <cstring>
#include <iostream>

#include "Subcommands.h"

int TrainMain(int argc, char** argv) {
  if (argc >= 2 && !std::strcmp(argv[1], "book")) return BookTrainMain(argc - 1, argv + 1);
  if (argc >= 2 && !std::strcmp(argv[1], "playouts")) return PlayoutsTrainMain(argc - 1, argv + 1);
  const bool help = argc >= 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"));
  (help ? std::cout : std::cerr)
      << "usage: kairo train WHAT [options]\n\n"
         "  book      grows the 9x9 opening book from the engine's searches and GNU Go's replies\n"
         "  playouts  learns the playout weights of the 3x3 shapes from expert games\n\n"
         "'kairo train WHAT --help' explains the options of each.\n";
  return help ? 0 : 2;
}
