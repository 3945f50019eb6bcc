// kairo: one program for the engine's tools, one subcommand each.
#include <cstring>
#include <iostream>

#include "Subcommands.h"

namespace {

// Name is compared whole with the first argument, and Main gets the arguments from that name on.
struct Subcommand {
  const char* Name;
  int (*Main)(int, char**);
  const char* Summary;
};

// Adding a tool is one line here and its sources in tools/CMakeLists.txt.
constexpr Subcommand Subcommands[] = {
    {"gtp", GtpMain, "the engine over GTP 2 for GUIs, servers and match tools"},
    {"demo", DemoMain, "a short game through the library's exports"},
    {"probe", ProbeMain, "pattern hashes, tactics and readers' answers at points of a diagram"},
    {"features", FeaturesMain, "feature levels and move probabilities at a move of a recorded game"},
    {"shapeweights", ShapeWeightsMain, "writes the provisional shape weights table"},
    {"train", TrainMain, "trains learned data: pattern tables and gammas, the playout shape weights, the 9x9 book"},
    {"book", BookMain, "writes the 9x9 opening book's table from its text, or checks it"},
    {"gnugo-match", GnuGoMatchMain, "games of the library against GNU Go in worker processes"},
    {"final-status", FinalStatusMain, "our final scores of recorded games against their results"},
};

// The constant 0 lets main return this call directly when help was asked for; the error paths drop
// it and return 2.
int Help(std::ostream& out) {
  out << "usage: kairo SUBCOMMAND [options]\n\nSubcommands:\n";
  for (const Subcommand& s : Subcommands) {
    out << "  ";
    // A stream's width lasts for one output only, so it is set again for each row, directly before
    // the name it pads. Names of 14 characters or more would run into their summary.
    out.width(14);
    out << std::left << s.Name << s.Summary << '\n';
  }
  out << "\n'kairo SUBCOMMAND --help' explains the options of each.\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A missing subcommand is an error, so the list goes to stderr and the status is 2, while a
  // request for help below uses stdout and 0.
  if (argc < 2) {
    Help(std::cerr);
    return 2;
  }
  if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "help"))
    return Help(std::cout);
  // The arguments move up by one: "kairo demo --help" reaches DemoMain with argc 2, argv[0] "demo"
  // and argv[1] "--help". The first matching name wins, so a repeated name further down the table
  // would not be reached.
  for (const Subcommand& s : Subcommands)
    if (!std::strcmp(argv[1], s.Name)) return s.Main(argc - 1, argv + 1);
  std::cerr << "kairo: unknown subcommand " << argv[1] << "\n\n";
  Help(std::cerr);
  return 2;
}
