// Cost of the settings file on big albums: storing, reading, and one
// unattended change. Run: scripts/bench.sh
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "core/RandomChange.h"
#include "core/SettingsFile.h"
#include "platform/Platform.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SubstitutePlatform.h"

namespace hinatamado {
namespace {

// The real file system and clock; a desktop that only takes note, so the
// measurement is the program's own work.
class QuietDesktop final : public platform::Desktop {
public:
    Status SetWallpaperBitmap(const std::string&) override { return Status::Ok(); }
    std::string BackgroundColour() override { return {}; }
    // Null with a failed status, so callers get no Active Desktop object to work through.
    std::unique_ptr<platform::ActiveDesktop> CreateActiveDesktop(Status& status) override {
        status = Status::Failure("not measured");
        return nullptr;
    }
};

// Hands the base class pointers to its own members, so the quiet desktop and the scripted dialogs
// live exactly as long as the platform that refers to them.
class BenchPlatform final : public testing::SubstitutePlatform {
public:
    BenchPlatform() {
        desktop_ = &quiet_;
        dialogs_ = &dialogs_answered_;
    }

private:
    QuietDesktop quiet_;
    testing::ScriptedDialogs dialogs_answered_;
};

// The platform is a member, so it is constructed before the constructor body writes settings and
// is destroyed only after the destructor body has removed the folder.
struct Fixture {
    BenchPlatform platform;
    std::string folder;
    Fixture() {
        // mkdtemp replaces the six X's in place, hence the writable string; each fixture gets a
        // folder of its own.
        std::string pattern = (std::filesystem::temp_directory_path() / "hinatamado-bench-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        // Must come before the first write: the calls below name no file, so this global is what
        // directs them into the temporary folder.
        IniFile = folder + "/QOVA.ini";
        WriteAlbumNames({"標準", "旅行"});
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
};

// Even entries are .bmp and odd ones .jpg; entries 0, 4, 8 and so on carry the schedule text, so
// 1000 entries hold 250 of them.
std::vector<PictureEntry> Album(int64_t size) {
    std::vector<PictureEntry> entries;
    entries.reserve(static_cast<size_t>(size));
    for (int64_t i = 0; i < size; ++i)
        entries.push_back({"/home/user/写真/旅行/picture-" + std::to_string(i) + (i % 2 ? ".jpg" : ".bmp"),
                           i % 4 ? "" : "12/25,9-17,0/1/1/1/1/1/0"});
    return entries;
}

// The same album is stored in each iteration, so from the second one on an existing section is
// replaced.
void StoreAlbum(benchmark::State& state) {
    Fixture fixture;
    auto entries = Album(state.range(0));
    for (auto _ : state) WriteAlbum("旅行", entries);
    state.SetComplexityN(state.range(0));
}

void ReadStoredAlbum(benchmark::State& state) {
    Fixture fixture;
    WriteAlbum("旅行", Album(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ReadAlbum("旅行"));
    state.SetComplexityN(state.range(0));
}

// Index 1 is the second name the fixture wrote, counted from zero: the album filled here.
void UnattendedChange(benchmark::State& state) {
    Fixture fixture;
    WriteAlbum("旅行", Album(state.range(0)));
    WriteSelectedIndex(1);
    for (auto _ : state) benchmark::DoNotOptimize(ChangeWallpaperAtRandom());
    state.SetComplexityN(state.range(0));
}

BENCHMARK(StoreAlbum)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(ReadStoredAlbum)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(UnattendedChange)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
}  // namespace hinatamado

BENCHMARK_MAIN();
