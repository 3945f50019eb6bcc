// A minimal GTP client over pipes to a child process, for tests that use
// another engine as an oracle.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kairo {
namespace testing {

class GtpClient {
 public:
  explicit GtpClient(const std::vector<std::string>& argv) {
    signal(SIGPIPE, SIG_IGN);  // a dead child must fail the test, not end it
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
    Pid = fork();
    if (Pid == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      FILE* null = std::fopen("/dev/null", "w");
      if (null) dup2(fileno(null), 2);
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
    In = fdopen(toChild[1], "w");
    Out = fdopen(fromChild[0], "r");
  }
  GtpClient(const GtpClient&) = delete;
  GtpClient& operator=(const GtpClient&) = delete;
  ~GtpClient() {
    if (In) {
      std::string ignored;
      Send("quit", &ignored);
      std::fclose(In);
    }
    if (Out) std::fclose(Out);
    if (Pid > 0) waitpid(Pid, nullptr, 0);
  }

  static bool Runnable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

  bool Alive() const { return Pid > 0 && In && Out; }

  // Sends one command; fills response with the answer text after "= " or
  // "? " (lines joined by '\n') and returns whether it succeeded.
  bool Send(const std::string& command, std::string* response) {
    response->clear();
    if (!Alive()) return false;
    std::fprintf(In, "%s\n", command.c_str());
    std::fflush(In);
    std::string answer;
    char line[4096];
    bool any = false;
    while (std::fgets(line, sizeof line, Out)) {
      std::string l(line);
      while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
      if (l.empty()) {
        if (any) break;
        continue;
      }
      if (any) answer += '\n';
      answer += l;
      any = true;
    }
    if (answer.size() < 1) return false;
    bool ok = answer[0] == '=';
    size_t start = answer.find_first_not_of(' ', 1);
    *response = start == std::string::npos ? "" : answer.substr(start);
    return ok;
  }

 private:
  pid_t Pid = -1;
  FILE* In = nullptr;
  FILE* Out = nullptr;
};

}  // namespace testing
}  // namespace kairo
