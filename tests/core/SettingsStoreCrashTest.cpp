#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <thread>

#include "TestPlatform.h"
#include "core/SettingsFile.h"

namespace hinatamado {
namespace {

std::vector<PictureEntry> Album(const std::string& tag, size_t size) {
    std::vector<PictureEntry> entries;
    for (size_t i = 0; i < size; ++i)
        entries.push_back({"/写真/" + tag + "/" + std::to_string(i) + ".jpg", i % 3 ? "" : ",9-17,"});
    return entries;
}

// A store killed at any moment leaves the old album or the new one, never a
// mixture or a torn file. The kill falls at a random moment within the time
// the child's own stores take, so a slow build is hit at every step too.
TEST(SettingsStoreCrash, AKilledStoreLeavesTheOldOrTheNewAlbum) {
    testing::TestPlatform platform;
    testing::TemporaryFolder folder;
    const std::string file = folder / "QOVA.ini";

    const auto oldAlbum = Album("old", 3000);
    const auto newAlbum = Album("new", 2000);
    ASSERT_TRUE(WriteAlbumNames({"標準", "旅行"}, file));
    ASSERT_TRUE(WriteAlbum("旅行", oldAlbum, file));

    std::mt19937 random(12345);
    std::uniform_real_distribution<double> share(0.0, 2.0);
    int sawOld = 0, sawNew = 0;
    // At least 40 kills, and on until both outcomes were seen.
    for (int round = 0; round < 40 || ((sawOld == 0 || sawNew == 0) && round < 400); ++round) {
        int done[2];
        ASSERT_EQ(pipe(done), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(done[0]);
            for (;;) {
                WriteAlbum("旅行", newAlbum, file);
                WriteAlbum("旅行", oldAlbum, file);
                if (write(done[1], "x", 1) != 1) _exit(1);
            }
        }
        close(done[1]);
        // One full cycle of the child measures how long its two stores take.
        char byte;
        ASSERT_EQ(read(done[0], &byte, 1), 1);
        auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(read(done[0], &byte, 1), 1);
        auto cycle = std::chrono::steady_clock::now() - start;
        std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::nanoseconds>(cycle * share(random)));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        close(done[0]);

        auto album = ReadAlbum("旅行", file);
        ASSERT_TRUE(album == oldAlbum || album == newAlbum) << "round " << round << ": " << album.size() << " entries";
        ASSERT_EQ(ReadAlbumNames(file), (std::vector<std::string>{"標準", "旅行"}));
        ++(album == newAlbum ? sawNew : sawOld);
    }
    // The killer hit both states, so the test saw real stores.
    EXPECT_GT(sawNew, 0);
    EXPECT_GT(sawOld, 0);

    // What the killed stores left behind goes with the next store.
    ASSERT_TRUE(WriteAlbum("旅行", newAlbum, file));
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_TRUE(entry.path().filename() == "QOVA.ini" || entry.path().filename() == ".QOVA.ini.hinatamado-lock")
            << entry.path();
}

}  // namespace
}  // namespace hinatamado
