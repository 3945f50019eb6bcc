// A GTP client for tests: runs a Go engine (GNU Go) as a child process and
// talks to it over pipes, one command and one answer at a time.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace kairo {
namespace testing {

class GtpClient {
 public:
  // Starts the program with the given arguments (argv[0] is the program path).
  explicit GtpClient(const std::vector<std::string>& argv) {
    signal(SIGPIPE, SIG_IGN);  // a dead engine shows as a failed command
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0) return;
    if (pipe(fromChild) != 0) {
      close(toChild[0]);
      close(toChild[1]);
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      close(toChild[0]);
      close(toChild[1]);
      close(fromChild[0]);
      close(fromChild[1]);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    in_ = fdopen(toChild[1], "w");
    out_ = fdopen(fromChild[0], "r");
  }

  GtpClient(const GtpClient&) = delete;
  GtpClient& operator=(const GtpClient&) = delete;

  ~GtpClient() {
    if (in_) {
      std::fputs("quit\n", in_);
      std::fclose(in_);
    }
    if (out_) std::fclose(out_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

  static bool Runnable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

  bool Alive() const { return pid_ > 0 && in_ && out_; }

  // Sends one command. True for a success answer ("= ..."); reply gets the
  // answer's text without the status character, the leading space and the
  // closing blank line.
  bool Send(const std::string& command, std::string* reply = nullptr) {
    if (!Alive()) return false;
    std::fprintf(in_, "%s\n", command.c_str());
    std::fflush(in_);
    std::string text, line;
    bool first = true, success = false;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, out_)) {
      line = buffer;
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      if (first) {
        if (line.empty()) continue;  // stray blank lines before an answer
        success = line[0] == '=';
        line.erase(0, 1);
        if (!line.empty() && line[0] == ' ') line.erase(0, 1);
        first = false;
      } else if (line.empty()) {
        break;
      } else {
        text += '\n';
      }
      text += line;
    }
    if (reply) *reply = text;
    return success;
  }

  // The whitespace-separated words of a success answer.
  std::vector<std::string> Words(const std::string& command) {
    std::string reply;
    std::vector<std::string> words;
    if (!Send(command, &reply)) return words;
    std::istringstream in(reply);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
  }

 private:
  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
};

}  // namespace testing
}  // namespace kairo
