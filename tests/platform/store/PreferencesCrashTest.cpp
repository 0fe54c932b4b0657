#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/Preferences.h"
#include "platform/store/StoreFixture.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Preferences;
using leanline_test::StoreTest;

constexpr int kKeysPerType = 120;

std::string TextOf(int generation, int k) {
    return "generation " + std::to_string(generation) + " key " + std::to_string(k);
}
float FloatOf(int generation, int k) {
    return static_cast<float>(generation) + static_cast<float>(k) * 0.25f;
}

// Child side: continues from the generation in the store and saves one whole generation after the
// other, telling the parent each generation number before it starts saving it.
[[noreturn]] void SaveGenerationsForever(const std::string& path, int reportFd) {
    engine::Log::SetQuiet(true);
    if (!Preferences::Open(path)) _exit(3);
    std::int32_t g = Preferences::GetInt("generation", 0);
    for (;;) {
        ++g;
        if (write(reportFd, &g, sizeof g) != sizeof g) _exit(4);
        for (int k = 0; k < kKeysPerType; ++k) {
            std::string n = std::to_string(k);
            Preferences::SetInt("int" + n, g);
            Preferences::SetFloat("float" + n, FloatOf(g, k));
            Preferences::SetString("string" + n, TextOf(g, k));
        }
        Preferences::SetInt("generation", g);
        if (!Preferences::Save()) _exit(5);
    }
}

// Checks that every key belongs to one generation and returns it (-1 when they disagree).
int WholeGeneration() {
    int g = Preferences::GetInt("generation", 0);
    for (int k = 0; k < kKeysPerType; ++k) {
        std::string n = std::to_string(k);
        bool whole = g == 0 ? !Preferences::HasKey("int" + n) && !Preferences::HasKey("string" + n)
                            : Preferences::GetInt("int" + n, -1) == g &&
                                  Preferences::GetFloat("float" + n, -1.0f) == FloatOf(g, k) &&
                                  Preferences::GetString("string" + n) == TextOf(g, k);
        if (!whole) return -1;
    }
    return g;
}

// Kills a saving process at random moments, again and again: each reopen must find one complete
// generation, the one being saved at the kill or the one before it, and never a damaged file.
TEST_F(StoreTest, KilledWhileSavingTheStoreHoldsAWholeRecentGeneration) {
    const std::string path = PathOf("crash.db");
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> reportsBeforeKill(0, 6);
    std::uniform_int_distribution<int> extraDelayUs(0, 3000);

    int stored = 0;
    int killedMidSave = 0;
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_FALSE(Preferences::IsOpen());  // never carry an open connection across fork
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            SaveGenerationsForever(path, fds[1]);
        }
        close(fds[1]);

        std::int32_t last = 0;
        std::int32_t msg = 0;
        int wanted = reportsBeforeKill(rng);
        for (int i = 0; i < wanted && read(fds[0], &msg, sizeof msg) == sizeof msg; ++i) last = msg;
        usleep(static_cast<useconds_t>(extraDelayUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself with status " << WEXITSTATUS(status);
        while (read(fds[0], &msg, sizeof msg) == sizeof msg) last = msg;
        close(fds[0]);

        LogCapture log;
        ASSERT_TRUE(Preferences::Open(path));
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
        int g = WholeGeneration();
        ASSERT_GE(g, 0) << "keys from different generations";
        if (last == 0) {
            EXPECT_EQ(g, stored) << "no save started, nothing may change";
        } else {
            EXPECT_TRUE(g == last || g == last - 1) << "store holds " << g << ", last reported " << last;
            if (g == last - 1) ++killedMidSave;
        }
        EXPECT_GE(g, stored);
        stored = g;
        Preferences::Close();
        ResetStore();
    }
    EXPECT_GT(stored, 0);
    std::printf("[ crash ] 50 kills, %d during a save, final generation %d\n", killedMidSave, stored);
}

}  // namespace
