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
// mixture or a torn file.
TEST(SettingsStoreCrash, AKilledStoreLeavesTheOldOrTheNewAlbum) {
    testing::TestPlatform platform;
    testing::TemporaryFolder folder;
    std::string runtime = folder / "runtime";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const std::string file = folder / "QOVA.ini";

    const auto oldAlbum = Album("old", 3000);
    const auto newAlbum = Album("new", 2000);
    ASSERT_TRUE(WriteAlbumNames({"標準", "旅行"}, file));
    ASSERT_TRUE(WriteAlbum("旅行", oldAlbum, file));

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayMicroseconds(0, 20000);
    int sawNew = 0;
    for (int round = 0; round < 40; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                WriteAlbum("旅行", newAlbum, file);
                WriteAlbum("旅行", oldAlbum, file);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);

        auto album = ReadAlbum("旅行", file);
        ASSERT_TRUE(album == oldAlbum || album == newAlbum) << "round " << round << ": " << album.size() << " entries";
        ASSERT_EQ(ReadAlbumNames(file), (std::vector<std::string>{"標準", "旅行"}));
        if (album == newAlbum) ++sawNew;
    }
    // The killer hit both states at least once, so the test saw real stores.
    EXPECT_GT(sawNew, 0);

    // What the killed stores left behind goes with the next store.
    ASSERT_TRUE(WriteAlbum("旅行", newAlbum, file));
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_TRUE(entry.path().filename() == "QOVA.ini" || entry.path().filename() == "runtime") << entry.path();
}

}  // namespace
}  // namespace hinatamado
