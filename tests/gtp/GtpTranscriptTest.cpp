// GTP sessions with their checked-in answers: each transcripts/NAME.gtp is
// fed to a fresh interpreter and its output must equal NAME.out exactly.
// KAIRO_UPDATE_TRANSCRIPTS=1 rewrites the .out files from the current output.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <sstream>

#include "CGtpEngine.h"
#include "GtpTestOptions.h"
#include "TestScale.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
  return text;
}

std::vector<std::string> Transcripts() {
  std::vector<std::string> names;
  if (DIR* dir = opendir(KAIRO_TRANSCRIPTS)) {
    while (dirent* e = readdir(dir)) {
      const std::string name = e->d_name;
      if (name.size() > 4 && name.substr(name.size() - 4) == ".gtp") names.push_back(name.substr(0, name.size() - 4));
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

class Transcript : public ::testing::TestWithParam<std::string> {};

TEST_P(Transcript, AnswersAsRecorded) {
  const std::string base = std::string(KAIRO_TRANSCRIPTS) + "/" + GetParam();
  // @DIR@ names the transcripts folder, @TMP@ a scratch file of this test.
  const std::string scratch = ::testing::TempDir() + "kairo-" + GetParam() + ".sgf";
  const std::string input =
      Replace(Replace(ReadText(base + ".gtp"), "@DIR@", KAIRO_TRANSCRIPTS), "@TMP@", scratch);
  std::istringstream in(input);
  std::ostringstream out, err;
  kairo::gtp::Options options = kairo::testing::GtpTestOptions();
  options.Playouts = 200;
  {
    kairo::gtp::CGtpEngine engine(options, out, err);
    engine.Run(in);
  }
  const std::string actual = Replace(Replace(out.str(), scratch, "@TMP@"), KAIRO_TRANSCRIPTS, "@DIR@");
  if (kairo::testing::EnvSet("KAIRO_UPDATE_TRANSCRIPTS")) {
    std::ofstream(base + ".out", std::ios::binary) << actual;
    return;
  }
  EXPECT_EQ(ReadText(base + ".out"), actual) << "stderr:\n" << err.str();
}

INSTANTIATE_TEST_SUITE_P(Gtp, Transcript, ::testing::ValuesIn(Transcripts()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
