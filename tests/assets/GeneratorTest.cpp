// The picture generator gives the build's bytes again: a fresh run of a slice of its jobs, on a
// different number of threads, must write exactly the files the build has.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::vector<char> bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int runGenerator(const fs::path& out, const std::string& only) {
  std::string exe = ASSETGEN_EXE, o = "--out", dir = out.string(), j = "--jobs", n = "3", f = "--only", what = only;
  char* argv[] = {exe.data(), o.data(), dir.data(), j.data(), n.data(), f.data(), what.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PictureGenerator, AFreshRunGivesTheBuildsBytes) {
  const fs::path dir = fs::temp_directory_path() / ("assetgen-test-" + std::to_string(getpid()));
  fs::remove_all(dir);
  // designs in their three forms and the books' thumbnails (paletted line art), a tall body part, a backdrop with gradients, the
  // program's icons in their folders
  for (const char* only : {"design 4_", "BodyPart4Girl03_1", "MS_Bg.png", "TalkingPopup_Character2", "icons/"})
    ASSERT_EQ(runGenerator(dir, only), 0) << only;
  int compared = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().lexically_relative(dir).string();
    EXPECT_EQ(bytesOf(e.path()), bytesOf(fs::path(INK_ASSET_DIR) / name)) << name;
    ++compared;
  }
  fs::remove_all(dir);
  EXPECT_EQ(compared, 40 + 8 + 1 + 1 + 5);  // the body-part slice also takes parts 10 to 16
}

}  // namespace
