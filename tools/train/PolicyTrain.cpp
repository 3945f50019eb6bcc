// kairo train policy: the policy network's trainer is a PyTorch script,
// tools/train/policy.py; this runs it with Debian's Python (where
// `bash tools/install-deps.sh policy` puts python3-torch) or $KAIRO_PYTHON,
// passing the arguments on.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#ifndef KAIRO_POLICY_SCRIPT
#error "KAIRO_POLICY_SCRIPT names tools/train/policy.py"
#endif

int PolicyTrainMain(int argc, char** argv) {
  const char* python = std::getenv("KAIRO_PYTHON");
  if (!python || !*python) python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  std::string script = KAIRO_POLICY_SCRIPT;
  std::vector<char*> args;
  args.push_back(const_cast<char*>(python));
  args.push_back(&script[0]);
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  execvp(python, args.data());
  std::cerr << "kairo train policy: cannot run " << python << ": " << std::strerror(errno) << '\n';
  return 1;
}
