// kairo final-status: replays the counted games of an SGF collection through
// the library's exports, judges each final position and compares our score
// with the recorded result, for the program's judge and for the library's
// KR_ComputeFinalStatus alike.
//
//   kairo final-status FILE [COUNT] [FIRST] [--list | --show] [--jobs J] [--area]
//
// FILE is a collection with one game per line; COUNT counted games are taken
// (default 2000), starting at line FIRST (default 0). Prints, for the judge
// and the library, the share with the same winner, the share with the exact
// margin and the distribution of the differences, and the judge's time per
// position; --list also prints every game where the judge disagrees with the
// record, --show the disagreement's final position with the judge's status
// of every point. --jobs J shares the games out to J processes; the games
// judged are the same for any J.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "FinalStatusJudge.h"
#include "RecordOracle.h"
#include "Subcommands.h"

namespace {

bool ReadNumber(const char* text, int& value) {
  char* end;
  const long v = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || v < 0 || v > 100000000) return false;
  value = static_cast<int>(v);
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: kairo final-status FILE [COUNT] [FIRST] [--list | --show] [--jobs J]\n"
               "Replays COUNT (default 2000) counted games of the collection FILE from game FIRST\n"
               "through the exports and compares the judge's and the library's final scores\n"
               "with the recorded result; --list names every disagreement of the judge, --show\n"
               "also draws its statuses; --jobs J runs J processes.\n");
  return 2;
}

// The final position, top row first: stones that stay '#' and 'O', dead
// stones 'x' and 'o', black and white territory 'b' and 'w', neutral '.',
// undecided '?' (on a stone '!' and '@'), neutral stones '%' and '&'.
void ShowStatus(int size, const int* status) {
  const int stride = size + 2;
  for (int r = size; r >= 1; --r) {
    std::printf("%3d ", r);
    for (int c = 1; c <= size; ++c) {
      const int p = r * stride + c, s = status[p];
      const int stone = KR_GetStone(p);
      char ch = "#b" "Ow" ".?"[s < 0 || s > 5 ? 5 : s];
      if (stone == 1) ch = s == 0 ? '#' : s == 3 ? 'x' : s == 5 ? '!' : '%';
      if (stone == 2) ch = s == 2 ? 'O' : s == 1 ? 'o' : s == 5 ? '@' : '&';
      std::printf(" %c", ch);
    }
    std::printf("\n");
  }
  std::printf("     ");
  for (int c = 0; c < size; ++c) std::printf(" %c", "ABCDEFGHJKLMNOPQRSTUVWXYZ"[c]);
  std::printf("\n  prisoners: black stones %d, white stones %d\n\n", KR_GetPrisoners(0),
              KR_GetPrisoners(1));
}

}  // namespace

// One counted game: its line, the recorded margin, the judge's and the
// library's scores (half points) and the judge's time.
struct GameLine {
  int Line = 0, Recorded = 0, Judge = 0, Library = 0;
  double Seconds = 0, Processor = 0;
};

// Judges every jobs-th of the first count counted games from line first on
// (those whose index among them is part modulo jobs), so that the games are
// the same for any number of jobs; writes one line per game to out (and the
// listings to stdout). Every part reads and replays all the counted games to
// number them alike; part 0 alone counts the lines and games left out.
int JudgeGames(const char* file, int count, int first, int part, int jobs, bool list, bool show,
               bool area, std::FILE* out, int& unreplayed, int& skipped) {
  std::ifstream in(file);
  if (!in) return -1;
  KR_Initialize();
  std::string line, error;
  int games = 0, counted = 0;
  kairo::judge::Options options;
  options.AreaScoring = area;
  for (int lineNumber = 0; counted < count && std::getline(in, line); ++lineNumber) {
    if (lineNumber < first) continue;
    std::vector<kairo::sgf::Game> parsed;
    if (!kairo::sgf::ParseCollection(line, parsed, error)) {
      skipped += part == 0;
      continue;
    }
    for (const kairo::sgf::Game& game : parsed) {
      if (counted >= count) break;
      int recorded = 0;
      if (!kairo::finalstatus::CountedResult(game.Result, recorded)) continue;
      if (!kairo::finalstatus::ReplayThroughExports(game, error)) {
        unreplayed += part == 0;
        continue;
      }
      if (counted++ % jobs != part) continue;
      kairo::judge::Verdict verdict;
      if (!kairo::judge::JudgeCurrentGame(options, verdict)) continue;
      ++games;
      std::fprintf(out, "%d %d %d %d %.4f %.4f\n", lineNumber, recorded, verdict.Score,
                   verdict.LibraryScore, verdict.Seconds, verdict.ProcessorSeconds);
      if (list && verdict.Score != recorded) {
        std::printf("line %d: ours %+.1f (library %+.1f), recorded %s; %d playouts, %d play-outs, "
                    "%zu dead, %zu seki, %zu dame, %zu unfinished, %zu disputed, %d unclear, %d open\n",
                    lineNumber, verdict.Score * 0.5, verdict.LibraryScore * 0.5,
                    game.Result.c_str(), verdict.Playouts, verdict.PlayOuts, verdict.Dead.size(),
                    verdict.Seki.size(), verdict.Dame.size(), verdict.Unfinished.size(),
                    verdict.Disputed.size(), verdict.UnclearStrings, verdict.OpenRegions);
        if (show) {
          ShowStatus(game.Size, verdict.Status.data());
          // Where the judge and the library count a point differently.
          const int stride = game.Size + 2;
          auto worth = [](int s, int stone) {
            return (s == 1 ? 1 : s == 3 ? -1 : 0) * (stone == 0 ? 1 : 2);
          };
          std::printf("  counted otherwise than by the library:");
          for (int p = 0; p < stride * stride; ++p) {
            const int stone = KR_GetStone(p);
            if (stone == 3) continue;
            if (worth(verdict.Status[p], stone) != worth(verdict.LibraryStatus[p], stone))
              std::printf(" %c%d (%d, library %d)", "ABCDEFGHJKLMNOPQRSTUVWXYZ"[p % stride - 1],
                          p / stride, verdict.Status[p], verdict.LibraryStatus[p]);
          }
          std::printf("\n\n");
        }
        std::fflush(stdout);
      }
    }
  }
  KR_Destroy();
  return games;
}

int FinalStatusMain(int argc, char** argv) {
  std::vector<const char*> args;
  bool list = false, show = false, area = false;
  int jobs = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) return Usage(), 0;
    if (std::strcmp(argv[i], "--list") == 0) {
      list = true;
    } else if (std::strcmp(argv[i], "--show") == 0) {
      list = show = true;
    } else if (std::strcmp(argv[i], "--area") == 0) {
      area = true;
    } else if (std::strcmp(argv[i], "--jobs") == 0) {
      if (i + 1 >= argc || !ReadNumber(argv[++i], jobs) || jobs < 1 || jobs > 256) return Usage();
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = 2000, first = 0;
  if (args.empty() || args.size() > 3) return Usage();
  if (args.size() >= 2 && !ReadNumber(args[1], count)) return Usage();
  if (args.size() >= 3 && !ReadNumber(args[2], first)) return Usage();
  if (!std::ifstream(args[0])) {
    std::fprintf(stderr, "cannot read %s\n", args[0]);
    return 1;
  }
  // Each process takes every jobs-th counted game; the games come back as
  // text lines through a pipe each.
  std::vector<std::FILE*> pipes;
  std::vector<pid_t> children;
  std::fflush(stdout);
  for (int part = 0; part < jobs; ++part) {
    int fds[2];
    if (pipe(fds) != 0) return std::perror("pipe"), 1;
    const pid_t child = fork();
    if (child < 0) return std::perror("fork"), 1;
    if (child == 0) {
      close(fds[0]);
      std::FILE* out = fdopen(fds[1], "w");
      int unreplayed = 0, skipped = 0;
      JudgeGames(args[0], count, first, part, jobs, list, show, area, out, unreplayed, skipped);
      std::fprintf(out, "end %d %d\n", unreplayed, skipped);
      std::fclose(out);
      std::fflush(stdout);
      _exit(0);
    }
    close(fds[1]);
    pipes.push_back(fdopen(fds[0], "r"));
    children.push_back(child);
  }
  kairo::finalstatus::Tally judge, library;
  std::vector<GameLine> lines;
  int skipped = 0;
  for (std::FILE* in : pipes) {
    char text[256];
    while (std::fgets(text, sizeof text, in)) {
      GameLine g;
      int u = 0, k = 0;
      if (std::sscanf(text, "end %d %d", &u, &k) == 2) {
        judge.Unreplayed += u;
        library.Unreplayed += u;
        skipped += k;
      } else if (std::sscanf(text, "%d %d %d %d %lf %lf", &g.Line, &g.Recorded, &g.Judge,
                             &g.Library, &g.Seconds, &g.Processor) == 6) {
        lines.push_back(g);
      }
    }
    std::fclose(in);
  }
  for (pid_t child : children) waitpid(child, nullptr, 0);
  double total = 0, most = 0, processor = 0, mostProcessor = 0;
  int changed = 0, fixed = 0, broken = 0;
  for (const GameLine& g : lines) {
    judge.Add(g.Judge, g.Recorded);
    library.Add(g.Library, g.Recorded);
    total += g.Seconds;
    most = std::max(most, g.Seconds);
    processor += g.Processor;
    mostProcessor = std::max(mostProcessor, g.Processor);
    if (g.Judge != g.Library) {
      ++changed;
      fixed += g.Judge == g.Recorded;
      broken += g.Library == g.Recorded;
    }
  }
  if (skipped) std::printf("%d lines did not parse\n", skipped);
  std::printf("judge: ");
  judge.Print(stdout);
  std::printf("library (KR_ComputeFinalStatus): ");
  library.Print(stdout);
  std::printf("the judge changed %d scores: %d now exact, %d exact before\n", changed, fixed,
              broken);
  if (!lines.empty()) {
    std::vector<double> times;
    for (const GameLine& g : lines) times.push_back(g.Processor);
    std::sort(times.begin(), times.end());
    std::printf("judge time per position: mean %.3f s, most %.3f s; processor time mean %.3f s, "
                "99th percentile %.3f s, most %.3f s\n",
                total / lines.size(), most, processor / lines.size(),
                times[times.size() * 99 / 100], mostProcessor);
  }
  return 0;
}
