// kairo-gnugo-match: plays many games of the library (through the public
// header) against GNU Go or itself and prints wins, losses and a 95%
// interval per pairing. Games run in parallel worker processes, each with its
// own engine instance.
//
//   kairo-gnugo-match --size 9 --level 10 --games 100 --playouts 300000 --jobs 8
//   kairo-gnugo-match --size 19 --level 1 --games 20 --seconds-left 300
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "HostGame.h"
#include "KR-Multi.h"

namespace {

using kairo::testing::GameResult;
using kairo::testing::SearchSettings;

// The settings of a whole run. Parse fills them before the first fork, so each worker process
// starts with the same values. Komi is in half points: 13 means 6.5.
struct Options {
  int Size = 9, Level = 10, Games = 20, Jobs = 4, Komi = 13, Seed = 1;
  bool Self = false;
  std::string GnuGo = "/usr/games/gnugo";
  SearchSettings Search;
};

// The defaults in brackets repeat the initial values in Options by hand, so a change to one needs
// the same change here.
void Usage() {
  std::puts(
      "usage: kairo-gnugo-match [options]\n"
      "  --size N            board size: 9, 13 or 19 (9)\n"
      "  --level L           GNU Go level (10)\n"
      "  --games G           games, colours alternating (20)\n"
      "  --jobs J            games played at once, one process each (4)\n"
      "  --playouts P        playout budget of each game (0)\n"
      "  --seconds-per-move  fixed time per move\n"
      "  --seconds-left T    sudden death: time for the whole game\n"
      "  --threads T         search threads (1)\n"
      "  --komi K            komi in half points (13)\n"
      "  --seed S            first GNU Go seed (1)\n"
      "  --self              self-play instead of GNU Go\n"
      "  --gnugo PATH        GNU Go program (/usr/games/gnugo)\n"
      "With no playouts and no time the engine gets 5 s per move.");
}

// Reads the options from left to right, so a repeated option takes its last value. False means
// that the caller should print the usage: an unknown option, a missing value, or no games or jobs
// to run.
bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the word after the option and moves i on to it, so that the loop doesn't read the
    // value as an option. Text that is not a number becomes 0 through atoi.
    auto value = [&](int& out) {
      if (i + 1 >= argc) return false;
      out = std::atoi(argv[++i]);
      return true;
    };
    bool ok = true;
    if (a == "--size") ok = value(o.Size);
    else if (a == "--level") ok = value(o.Level);
    else if (a == "--games") ok = value(o.Games);
    else if (a == "--jobs") ok = value(o.Jobs);
    else if (a == "--playouts") ok = value(o.Search.Playouts);
    else if (a == "--seconds-per-move") ok = value(o.Search.SecondsPerMove);
    else if (a == "--seconds-left") ok = value(o.Search.SecondsLeft);
    else if (a == "--threads") ok = value(o.Search.Threads);
    else if (a == "--komi") ok = value(o.Komi);
    else if (a == "--seed") ok = value(o.Seed);
    else if (a == "--self") o.Self = true;
    else if (a == "--gnugo" && i + 1 < argc) o.GnuGo = argv[++i];
    else return false;
    if (!ok) return false;
  }
  // With no jobs no worker would be launched, and the result loop in main would end before playing
  // a game.
  return o.Games > 0 && o.Jobs > 0;
}

// One game in this process; its line of results on out.
void PlayOne(const Options& o, int game, FILE* out) {
  // The engine is set up after the fork, inside the worker, so no engine state passes from one
  // game to another.
  KR_Initialize();
  KR_SetMemorySize(1000000, true);
  KR_SetBoardSize(o.Size, o.Size);
  // Our colour, 0 for Black and 1 for White: even games have us as Black, odd ones as White. The
  // game number is also added to the seed, so with seed 1 game 5 runs with seed 6.
  const int ours = game % 2;
  // A cap on the game's length that grows with the board: 243 moves on 9x9, 1083 on 19x19.
  const int maxMoves = 3 * o.Size * o.Size;
  GameResult r = o.Self ? kairo::testing::PlaySelf(o.Search, o.Komi, maxMoves)
                        : kairo::testing::PlayGnuGo(o.GnuGo, o.Level, o.Seed + game, ours,
                                                    o.Search, o.Komi, maxMoves);
  // result: game ours winner finished moves think longest timeleft score referee error
  std::fprintf(out, "%d %d %d %d %d %.2f %.2f %.2f %d %s |%s\n", game, ours, r.Winner,
               r.Finished ? 1 : 0, r.Moves, r.ThinkSeconds, r.LongestMove, r.TimeLeft,
               r.FinalScore, r.RefereeScore.empty() ? "-" : r.RefereeScore.c_str(),
               r.Error.c_str());
  // The result goes out as one line, which main takes as the sign that this worker is done. The
  // error text comes last, after the bar, because it may contain spaces.
  std::fflush(out);
  KR_Destroy();
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) {
    Usage();
    return 2;
  }
  std::printf("# %s, %dx%d, %d games, playouts %d, s/move %d, sudden death %d, threads %d\n",
              o.Self ? "self-play" : ("GNU Go level " + std::to_string(o.Level)).c_str(), o.Size,
              o.Size, o.Games, o.Search.Playouts, o.Search.SecondsPerMove, o.Search.SecondsLeft,
              o.Search.Threads);
  std::printf("# game colour winner finished moves think longest timeleft ourscore referee |error\n");
  // The heading is written out before the first fork, so that no child inherits a buffered copy of
  // it.
  std::fflush(stdout);
  // One pipe serves all workers. Lines arrive in the order in which games finish, which is why
  // each carries its game number.
  int pipes[2];
  if (pipe(pipes) != 0) return 1;
  int next = 0, running = 0;
  int wins[2] = {0, 0}, losses[2] = {0, 0}, unfinished = 0, errors = 0;
  double think = 0;
  FILE* results = fdopen(pipes[0], "r");
  // Starts the next game in a child process. The child leaves through _exit, so it neither returns
  // into main's loop nor flushes stdio buffers copied from the parent.
  auto launch = [&] {
    const int game = next++;
    if (fork() == 0) {
      close(pipes[0]);
      FILE* out = fdopen(pipes[1], "w");
      PlayOne(o, game, out);
      std::fclose(out);
      _exit(0);
    }
    ++running;
  };
  while (next < o.Games && running < o.Jobs) launch();
  char line[512];
  // Each line read stands for one finished worker and frees one place. With 20 games and 4 jobs,
  // four start at once, each of the next 16 lines but the last four starts another, and the rest
  // drain the pipe.
  while (running > 0 && std::fgets(line, sizeof line, results)) {
    std::fputs(line, stdout);
    std::fflush(stdout);
    int game, ours, winner, finished, moves;
    double seconds;
    // Only the first six fields are needed for the totals. A line that doesn't match adds nothing
    // to them but still frees its worker's place.
    if (std::sscanf(line, "%d %d %d %d %d %lf", &game, &ours, &winner, &finished, &moves, &seconds) == 6) {
      think += seconds;
      // An empty error text puts the newline right after the bar. Errors are counted apart from
      // the outcome, so a game can add to both.
      if (std::strchr(line, '|')[1] != '\n') ++errors;
      if (!finished || winner < 0) ++unfinished;
      else if (o.Self) ++wins[winner];
      else if (winner == ours) ++wins[ours];
      else ++losses[ours];
    }
    // Reaps one ended child per line, so that no zombies pile up over a long match.
    wait(nullptr);
    --running;
    if (next < o.Games) launch();
  }
  const int decided = wins[0] + wins[1] + losses[0] + losses[1];
  if (o.Self) {
    std::printf("# Black wins %d, White wins %d, unfinished %d, errors %d\n", wins[0], wins[1],
                unfinished, errors);
  } else {
    const double p = decided ? double(wins[0] + wins[1]) / decided : 0;
    // Wilson score interval at 95%.
    const double z = 1.96, n = decided;
    // For 60 wins in 100 decided games, p is 0.6, centre 0.596 and half 0.094, so the interval
    // printed is 50.2% to 69.1%. With no decided game everything stays 0 instead of dividing by
    // zero.
    const double centre = n ? (p + z * z / (2 * n)) / (1 + z * z / n) : 0;
    const double half = n ? z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n) : 0;
    std::printf("# Kairo: wins %d (as Black %d, as White %d), losses %d (as Black %d, as White %d)\n",
                wins[0] + wins[1], wins[0], wins[1], losses[0] + losses[1], losses[0], losses[1]);
    std::printf("# win rate %.1f%%, 95%% interval %.1f%% .. %.1f%%; unfinished %d, errors %d\n",
                100 * p, 100 * (centre - half), 100 * (centre + half), unfinished, errors);
  }
  std::printf("# thinking time %.1f s in all, %.1f s per game\n", think, o.Games ? think / o.Games : 0);
  // The exit status reports errors only; losing the match still gives 0.
  return errors ? 1 : 0;
}
