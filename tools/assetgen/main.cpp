// assetgen: draws every picture the game names into the asset folder, then the contact sheets.
//   assetgen --out DIR [--jobs N] [--only SUBSTRING]
#include "Gen.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// Workers claim jobs through one shared counter, so no job runs twice and a slow one holds up just
// its own thread. The calling thread works too, hence one fewer is started: for 4 threads the pool
// gets 3, and for 1 the jobs run here in list order.
void runAll(std::vector<gen::Job>& list, unsigned threads) {
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t i = next++; i < list.size(); i = next++) list[i].run();
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (auto& t : pool) t.join();
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  std::string only;
  unsigned threads = std::thread::hardware_concurrency();
  for (int i = 1; i < argc; ++i) {
    // A flag given last, without its value, fails the i + 1 test and ends in the usage message.
    if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
    else if (!std::strcmp(argv[i], "--jobs") && i + 1 < argc) threads = static_cast<unsigned>(std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) only = argv[++i];
    else {
      std::fprintf(stderr, "usage: assetgen --out DIR [--jobs N] [--only SUBSTRING]\n");
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "assetgen: --out DIR is required\n");
    return 2;
  }
  // hardware_concurrency may report 0, and atoi gives 0 for text that is not a number.
  if (threads == 0) threads = 1;
  const auto start = std::chrono::steady_clock::now();
  std::filesystem::create_directories(out);
  gen::setOutDir(out);
  gen::indexSystemFonts();

  // The big full-screen pictures first, so that no core is left with a long job at the end.
  gen::addBodyPartJobs();
  gen::addSceneJobs();
  gen::addPeopleJobs();
  gen::addUiJobs();
  gen::addIconJobs();
  gen::addDesignJobs();
  std::vector<gen::Job> pictures = std::move(gen::jobs());
  // Emptied so that the second take below holds the sheet jobs alone.
  gen::jobs().clear();
  if (!only.empty()) std::erase_if(pictures, [&](const gen::Job& j) { return j.name.find(only) == std::string::npos; });
  runAll(pictures, threads);

  // Queued after runAll has joined its threads, so the picture jobs are finished before a sheet
  // job starts.
  gen::addContactSheetJobs();
  std::vector<gen::Job> sheets = std::move(gen::jobs());
  if (only.empty()) runAll(sheets, threads);

  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("assetgen: %zu jobs on %u threads in %.1f s\n", pictures.size() + (only.empty() ? sheets.size() : 0),
              threads, secs);
  return 0;
}
