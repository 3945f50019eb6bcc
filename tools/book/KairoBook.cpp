// kairo-book: turns the readable 9x9 opening book into the table compiled
// into the 9x9 build.
//
//   kairo-book data/OpeningBook9.txt data/OpeningBook9.inc          writes the table
//   kairo-book --check data/OpeningBook9.txt data/OpeningBook9.inc  exit 1 when stale
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "BookSource.h"

namespace {

// Status 2 is kept for a wrong command line; failures and a stale table give 1.
int Usage() {
  std::cerr << "usage: kairo-book [--check] <book text> <generated table>\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 4 && std::strcmp(argv[1], "--check") == 0;
  if (argc != 3 && !check) return Usage();
  // The two paths come last in both forms, so they are counted from the end: with --check argc is
  // 4 and they are argv[2] and argv[3].
  const std::string sourcePath = argv[argc - 2], tablePath = argv[argc - 1];

  std::ifstream source(sourcePath);
  if (!source) {
    std::cerr << "kairo-book: cannot read " << sourcePath << "\n";
    return 1;
  }
  std::string table, error;
  // The table is built in memory before the output is opened, so a book with an error leaves the
  // existing table untouched.
  if (!bs_9x9::book::GenerateBookTable(source, table, error)) {
    std::cerr << "kairo-book: " << sourcePath << ", " << error << "\n";
    return 1;
  }

  if (check) {
    // Binary mode compares exact bytes. A file that can't be opened reads as empty and so differs
    // from a non-empty table.
    std::ifstream committed(tablePath, std::ios::binary);
    const std::string present((std::istreambuf_iterator<char>(committed)), std::istreambuf_iterator<char>());
    if (present == table) return 0;
    std::cerr << "kairo-book: " << tablePath << " is not the table of " << sourcePath
              << "; regenerate it with\n  kairo-book " << sourcePath << " " << tablePath << "\n";
    return 1;
  }
  std::ofstream out(tablePath, std::ios::binary);
  out << table;
  // Flushing here brings out a failed open as well as a failed write.
  if (!out.flush()) {
    std::cerr << "kairo-book: cannot write " << tablePath << "\n";
    return 1;
  }
  return 0;
}
