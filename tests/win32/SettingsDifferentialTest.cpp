// The settings store against the system's own profile functions, on the
// same random histories: hand-edited files, album stores, "Groups" and
// "Select" writes and section deletes with Japanese and mixed-case names.
// Every value that both can hold reads the same through both, and every
// line a store does not touch stays as it was, byte for byte.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "WineSupport.h"
#include "core/IniDocument.h"
#include "core/SettingsFile.h"
#include "core/StringHelpers.h"

namespace hinatamado {
namespace {

using testing::Ansi;
using testing::FromAnsiText;
using testing::ProfileDeleteSection;
using testing::ProfileRead;
using testing::ProfileWrite;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

// Section names, each with the spellings a history may use for it. Code page
// 932 puts "\" or "[" into the second byte of "ソ", "表", "ー".
const std::vector<std::vector<std::string>> kSections = {
    {"QOVA", "qova", "Qova"}, {"標準"}, {"旅行 アルバム"}, {"Trip", "TRIP", "trip"}, {"ソース表示ー"}, {"ｱﾙﾊﾞﾑ"},
};
const std::vector<std::string> kKeys = {"Groups", "GROUPS", "Select", "select", "1", "2", "3", "4", "5", "6"};
const std::vector<std::string> kValues = {
    "C:\\写真\\富士山.bmp", "C:\\写真\\ソース表示.jpg<<12/25,,", "D:\\Pictures\\Beach.PNG<<,9-17,0/1/1/1/1/1/0",
    "標準,旅行 アルバム,Trip", "0", "1", "-1", "@", "", "a=b", "x;y", "C:\\a\\ー[1].gif"};

class Differential {
public:
    explicit Differential(uint32_t seed) : random_(seed) {}

    template <typename T>
    const T& Pick(const std::vector<T>& items) {
        return items[std::uniform_int_distribution<size_t>(0, items.size() - 1)(random_)];
    }
    bool Chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(random_) < percent; }
    int Number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    const std::string& SectionName() { return Pick(Pick(kSections)); }

    // A file as someone might have edited it by hand: blanks around names
    // and values, quoted values, comments, blank lines, duplicate keys.
    std::string HandEditedFile() {
        std::string newLine = Chance(50) ? "\r\n" : "\n";
        std::string text;
        if (Chance(30)) text += "; edited by hand" + newLine;
        std::vector<size_t> order(kSections.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), random_);
        size_t sections = static_cast<size_t>(Number(1, static_cast<int>(order.size())));
        for (size_t s = 0; s < sections; ++s) {
            const std::string& name = Pick(kSections[order[s]]);
            std::string header = Chance(25) ? "[ " + name + " ]" : "[" + name + "]";
            if (Chance(15)) header = "  " + header;
            if (Chance(15)) header += " ; " + name;
            text += header + newLine;
            int keys = Number(0, 6);
            for (int k = 0; k < keys; ++k) {
                if (Chance(10)) text += newLine;
                if (Chance(10)) text += (Chance(50) ? ";" : "#") + Pick(kKeys) + "=comment" + newLine;
                std::string key = Chance(70) ? std::to_string(k + 1) : Pick(kKeys);
                std::string value = Pick(kValues);
                if (Chance(15)) value = "\"" + value + "\"";
                else if (Chance(10)) value = "'" + value + "'";
                if (Chance(20)) value = "  " + value + "\t ";
                std::string equals = Chance(20) ? " = " : "=";
                if (Chance(10)) key = " " + key;
                text += key + equals + value + newLine;
            }
        }
        return text;
    }

    std::mt19937 random_;
};

// The file cut into its blocks: what stands before the first header, then
// each header with the lines up to the next one.
struct Block {
    std::string name;  // as the profile functions read it
    std::string text;
};

std::vector<Block> BlocksOf(const std::string& utf8) {
    std::vector<Block> blocks{{"\x01" "before", ""}};
    size_t start = 0;
    while (start < utf8.size()) {
        size_t end = utf8.find('\n', start);
        end = end == std::string::npos ? utf8.size() : end + 1;
        std::string line = utf8.substr(start, end - start);
        start = end;
        std::string trimmed = line;
        while (!trimmed.empty() && std::string(" \t\r\n").find(trimmed.back()) != std::string::npos) trimmed.pop_back();
        size_t first = trimmed.find_first_not_of(" \t");
        if (first != std::string::npos && trimmed[first] == '[' && trimmed.rfind(']') != std::string::npos &&
            trimmed.rfind(']') > first) {
            std::string name = trimmed.substr(first + 1, trimmed.rfind(']') - first - 1);
            name.erase(0, name.find_first_not_of(" \t"));
            while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
            blocks.push_back({name, ""});
        }
        blocks.back().text += line;
    }
    return blocks;
}

// The blocks of every section other than `touched`, in file order.
std::vector<std::string> UntouchedBlocks(const std::string& utf8, const std::string& touched) {
    std::vector<std::string> kept;
    for (const Block& block : BlocksOf(utf8))
        if (!EqualsIgnoringCase(block.name, touched)) kept.push_back(block.name + "\n" + block.text);
    return kept;
}

class SettingsDifferentialTest : public ::testing::Test {
protected:
    testing::NativePlatformInstalled platform;
    testing::TemporaryFolder folder{"ひなたまど テスト"};
    std::string ours = folder / "ours.ini";      // written by the store
    std::string system = folder / "system.ini";  // written by the profile functions

    // An album of our file as the profile functions read it key by key, and
    // as the store reads it in one pass.
    std::vector<std::string> AlbumKeyByKey(const std::string& section) {
        std::vector<std::string> values;
        for (int n = 1;; ++n) {
            std::optional<std::string> value = ProfileRead(section, std::to_string(n), ours);
            if (!value || *value == "@") return values;
            values.push_back(*value);
        }
    }
    std::vector<std::string> AlbumInOnePass(const std::string& section) {
        std::vector<std::string> values;
        for (const PictureEntry& entry : ReadAlbum(section, ours)) values.push_back(FormPictureEntry(entry));
        return values;
    }

    // Both readers on our file, and the system's reader on both files.
    // Names match without regard to case, so one spelling of each section
    // per check, drawn by the history.
    void ExpectSameReads(Differential& history, const std::string& context) {
        for (const auto& spellings : kSections) {
            {
                const std::string& section = history.Pick(spellings);
                for (const std::string& key : kKeys) {
                    std::optional<std::string> systemOnOurs = ProfileRead(section, key, ours);
                    std::string read = ReadIni(section, key, "\x01missing\x01", ours);
                    std::optional<std::string> oursRead =
                        read == "\x01missing\x01" ? std::nullopt : std::optional<std::string>(read);
                    ASSERT_EQ(oursRead, systemOnOurs) << context << "\n[" << section << "] " << key << "\n"
                                                      << FromAnsiText(ReadFileBytes(ours));
                    ASSERT_EQ(systemOnOurs, ProfileRead(section, key, system))
                        << context << "\n[" << section << "] " << key << "\nours:\n"
                        << FromAnsiText(ReadFileBytes(ours)) << "\nsystem's:\n"
                        << FromAnsiText(ReadFileBytes(system));
                }
                ASSERT_EQ(AlbumInOnePass(section), AlbumKeyByKey(section)) << context << "\n[" << section << "]";
            }
        }
    }
};

TEST_F(SettingsDifferentialTest, RandomHistoriesReadTheSameAndKeepEveryUntouchedLine) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        Differential history(seed);
        std::string start = history.HandEditedFile();
        WriteFileBytes(ours, Ansi(start));
        WriteFileBytes(system, Ansi(start));
        std::string context = "seed " + std::to_string(seed) + ", start:\n" + start;
        ExpectSameReads(history, context);
        if (HasFatalFailure()) return;
        for (int step = 0; step < 16; ++step) {
            const std::string before = FromAnsiText(ReadFileBytes(ours));
            std::string touched;
            std::string what;
            switch (history.Number(0, 3)) {
            case 0: {  // an album stored whole
                touched = history.SectionName();
                if (EqualsIgnoringCase(touched, kGeneralSection)) touched = "標準";
                std::vector<PictureEntry> entries;
                for (int n = history.Number(0, 5); n > 0; --n) {
                    PictureEntry entry = SplitPictureEntry(history.Pick(kValues));
                    if (entry.path == "@" || !PicturePathProblem(entry.path).empty()) entry.path = "C:\\x.bmp";
                    entries.push_back(entry);
                }
                what = "WriteAlbum [" + touched + "] of " + std::to_string(entries.size());
                ASSERT_TRUE(WriteAlbum(touched, entries, ours)) << what;
                ProfileDeleteSection(touched, system);
                for (size_t i = 0; i < entries.size(); ++i)
                    ProfileWrite(touched, std::to_string(i + 1), FormPictureEntry(entries[i]), system);
                break;
            }
            case 1: {  // the album list
                touched = history.Pick(kSections[0]);
                std::vector<std::string> names;
                for (int n = history.Number(0, 4); n > 0; --n) names.push_back(history.Pick(history.Pick(kSections)));
                what = "WriteAlbumNames " + JoinAll(names, ",");
                ASSERT_TRUE(WriteAlbumNames(names, ours)) << what;
                // The store writes "Groups" under its own spelling of the section.
                ProfileWrite(kGeneralSection, "Groups", JoinAll(names, ","), system);
                break;
            }
            case 2: {  // the selected album
                touched = kGeneralSection;
                int index = history.Number(-1, 3);
                what = "WriteSelectedIndex " + std::to_string(index);
                ASSERT_TRUE(WriteSelectedIndex(index, ours)) << what;
                ProfileWrite(kGeneralSection, "Select", std::to_string(index), system);
                break;
            }
            case 3: {  // a section deleted
                touched = history.SectionName();
                what = "DeleteIniSection [" + touched + "]";
                ASSERT_TRUE(DeleteIniSection(touched, ours)) << what;
                ProfileDeleteSection(touched, system);
                break;
            }
            }
            std::string stepContext = context + "\nstep " + std::to_string(step) + ": " + what;
            ExpectSameReads(history, stepContext);
            if (HasFatalFailure()) return;
            ASSERT_EQ(UntouchedBlocks(FromAnsiText(ReadFileBytes(ours)), touched), UntouchedBlocks(before, touched))
                << stepContext;
        }
    }
}

TEST_F(SettingsDifferentialTest, AlbumNamesWithBlanksAroundTheCommasFindTheSectionsTheSystemFinds) {
    const std::string start = "[QOVA]\r\nGroups = 標準 , 夏休み ,\t旅行 \r\n[標準]\r\n1=C:\\a.bmp\r\n"
                              "[夏休み]\r\n1=C:\\海.jpg\r\n2=C:\\砂.jpg\r\n[旅行]\r\n1=C:\\山.png\r\n";
    WriteFileBytes(ours, Ansi(start));
    WriteFileBytes(system, Ansi(start));
    const std::vector<std::string> names = ReadAlbumNames(ours);
    ASSERT_EQ(names, (std::vector<std::string>{"標準 ", " 夏休み ", "\t旅行"}));
    const std::vector<PictureEntry> stored = {{"C:\\夜景.jpg", ""}, {"C:\\b.bmp", "12/25,,"}};
    for (const std::string& name : names) {
        SCOPED_TRACE("[" + name + "]");
        // Read under the name as "Groups" spells it.
        EXPECT_FALSE(AlbumKeyByKey(name).empty());
        EXPECT_EQ(AlbumInOnePass(name), AlbumKeyByKey(name));
        // Stored under that name, the album lands where the system's
        // writer puts it.
        ASSERT_TRUE(WriteAlbum(name, stored, ours));
        ProfileDeleteSection(name, system);
        for (size_t i = 0; i < stored.size(); ++i)
            ProfileWrite(name, std::to_string(i + 1), FormPictureEntry(stored[i]), system);
        for (const char* key : {"1", "2", "3"})
            EXPECT_EQ(ProfileRead(AlbumSection(name), key, ours), ProfileRead(AlbumSection(name), key, system)) << key;
    }
}

TEST_F(SettingsDifferentialTest, ValuesTheProfileFunctionsWouldStripComeBackWholeThroughBoth) {
    // The system's writer drops the blanks around a value and its reader a
    // pair of quotes; the store quotes such values so both readers see them.
    const std::string values[] = {"  padded  ", "\"quoted\"", "'single'", "\t", "\"", "\"\"", " \"both\" ", "a \"b\""};
    for (const std::string& value : values) {
        ASSERT_TRUE(WriteIni("標準", "1", value, ours)) << value;
        EXPECT_EQ(ReadIni("標準", "1", "", ours), value);
        EXPECT_EQ(ProfileRead("標準", "1", ours), value);
    }
}

TEST_F(SettingsDifferentialTest, ADeleteRemovesEverySectionOfTheNameWhereTheSystemLeavesTheSecondLive) {
    const std::string start = "[旅行]\r\n1=C:\\a.bmp\r\n[Trip]\r\n1=C:\\t.bmp\r\n[旅行]\r\n1=C:\\stale.bmp\r\n2=C:\\b.bmp\r\n";
    WriteFileBytes(ours, Ansi(start));
    WriteFileBytes(system, Ansi(start));
    // Only the first of two sections of one name counts when reading.
    EXPECT_EQ(ReadAlbum("旅行", ours), (std::vector<PictureEntry>{{"C:\\a.bmp", ""}}));
    EXPECT_EQ(ProfileRead("旅行", "2", ours), std::nullopt);
    ASSERT_TRUE(DeleteIniSection("旅行", ours));
    ProfileDeleteSection("旅行", system);
    EXPECT_EQ(ProfileRead("旅行", "1", ours), std::nullopt);
    EXPECT_EQ(ProfileRead("旅行", "1", system), "C:\\stale.bmp");
    EXPECT_EQ(FromAnsiText(ReadFileBytes(ours)), "[Trip]\r\n1=C:\\t.bmp\r\n");
}

TEST_F(SettingsDifferentialTest, TheSystemRewritesTheWholeFileWhereTheStoreChangesOneLine) {
    const std::string start = "[ 標準 ]\r\n 1 = \"C:\\a.bmp\" \r\n[QOVA]\r\nGroups = 標準\r\n";
    WriteFileBytes(ours, Ansi(start));
    WriteFileBytes(system, Ansi(start));
    ASSERT_TRUE(WriteSelectedIndex(0, ours));
    ProfileWrite("QOVA", "Select", "0", system);
    EXPECT_EQ(FromAnsiText(ReadFileBytes(ours)), start + "Select=0\r\n");
    EXPECT_NE(FromAnsiText(ReadFileBytes(system)), start + "Select=0\r\n");  // the system normalised the other lines
    EXPECT_EQ(ProfileRead("標準", "1", ours), "C:\\a.bmp");
}

}  // namespace
}  // namespace hinatamado
