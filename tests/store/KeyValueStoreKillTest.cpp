// A child process writes and flushes keys in a stream and reports each flushed write; it is killed
// with SIGKILL at a random moment. Whatever it reported must be in the file, and the file must be whole.

#include "SqliteIntegrity.h"
#include "engine/store/KeyValueStore.h"
#include "engine/base/Log.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using eng::KeyValueStore;

namespace {

// Runs in the child: continues the stream where the previous child stopped, forever.
[[noreturn]] void writeUntilKilled(const std::string& dataDir, int ackFd) {
    KeyValueStore store;
    if (!store.open(dataDir)) _exit(3);
    for (int n = store.getInt("next");; ++n) {
        store.setString("key" + std::to_string(n), "value" + std::to_string(n));
        store.setInt("next", n + 1);
        if (!store.flush()) _exit(4);
        if (write(ackFd, &n, sizeof n) != sizeof n) _exit(5);
    }
}

} // namespace

TEST(StoreKillTest, FlushedWritesSurviveKillMinus9) {
    eng::Log::setSink([](const std::string&, const std::string&) {});
    testing_support::TempDir dir;
    std::mt19937 rng(20261223);
    int acknowledged = -1; // highest n any child reported as flushed

    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writeUntilKilled(dir.path(), fds[1]);
        }
        close(fds[1]);
        // Let it run for a random number of acknowledged writes, then kill it mid-stream.
        int target = std::uniform_int_distribution<int>(1, 120)(rng);
        int n = -1;
        for (int seen = 0; seen < target; ++seen) {
            ssize_t got = read(fds[0], &n, sizeof n);
            ASSERT_EQ(got, static_cast<ssize_t>(sizeof n)) << "the writer stopped on its own";
            acknowledged = std::max(acknowledged, n);
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Acknowledgements still in the pipe were flushed before the kill too.
        while (read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) acknowledged = std::max(acknowledged, n);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        KeyValueStore store;
        ASSERT_TRUE(store.open(dir.path()));
        ASSERT_TRUE(store.getSetAsidePath().empty());
        ASSERT_GE(store.getInt("next"), acknowledged + 1);
        for (int k = 0; k <= acknowledged; ++k)
            ASSERT_EQ(store.getString("key" + std::to_string(k)), "value" + std::to_string(k)) << "key" << k;
        store.close();
        ASSERT_EQ(testing_support::SqliteIntegrity(dir.file(KeyValueStore::kFileName), /*writable=*/false), "ok");
    }
    EXPECT_GT(acknowledged, 25);
    eng::Log::setSink(nullptr);
}
