/*
 * Checks reading and storing of an INI settings file against the real file system: a test puts
 * known bytes in a temporary folder, calls the read or store functions, and compares the values
 * read back or the exact bytes left behind. The fixture supplies the paths and a private runtime
 * folder, and the parsing rules come first, then album lists, refusals, concurrent processes,
 * interrupted stores and the choice of location. Tests that need a second process fork, and the
 * child reports only through its exit status, because a gtest expectation failing there would not
 * reach the parent.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>

#include "TestPlatform.h"
#include "core/SettingsFile.h"

namespace hinatamado {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;

// gtest builds a new fixture for each test, so no settings file exists until a test writes one.
// Members are initialised in the order declared, so `folder` must stay above the two paths made
// from it.
class SettingsFileTest : public ::testing::Test {
protected:
    testing::TestPlatform platform;
    testing::TemporaryFolder folder;
    std::string file = folder / "QOVA.ini";
    std::string runtime = folder / "runtime";

    // The runtime folder has to exist before its permissions are set, since
    // std::filesystem::permissions throws on a missing path. The variable belongs to the whole
    // process, so forked children inherit it and the next test's SetUp overwrites it.
    void SetUp() override {
        std::filesystem::create_directory(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    // The default is a visible word and not an empty string, so that a key that is missing can be
    // told from a key stored with an empty value.
    std::string Read(const std::string& section, const std::string& key, const std::string& def = "<default>") {
        return ReadIni(section, key, def, file);
    }
};

TEST_F(SettingsFileTest, MissingFileSectionOrKeyGivesTheDefaultAndAnEmptyKeyGivesEmpty) {
    EXPECT_EQ(Read("QOVA", "Groups"), "<default>");
    WriteFileBytes(file, "[QOVA]\nGroups=\nSelect=1\n");
    EXPECT_EQ(Read("QOVA", "Groups"), "");
    EXPECT_EQ(Read("QOVA", "Missing"), "<default>");
    EXPECT_EQ(Read("Other", "Select"), "<default>");
    // Section and key are both found without regard to case.
    EXPECT_EQ(Read("qova", "SELECT"), "1");
}

TEST_F(SettingsFileTest, StoresReplaceInPlaceAppendKeysToTheirSectionAndSectionsToTheFile) {
    WriteFileBytes(file, "; kept comment\n[QOVA]\nGroups=標準\nSelect=0\n\n[標準]\n1=/a.bmp\n");
    // The names differ in case from those in the file, yet the existing line is changed and keeps
    // its own spelling: the result has "Select=3", not "select=3".
    ASSERT_TRUE(WriteIni("qova", "select", "3", file));
    // A new key goes behind the last key of its section and before the blank line that sets off
    // the next one, so the file keeps its layout.
    ASSERT_TRUE(WriteIni("QOVA", "Extra", "x", file));
    ASSERT_TRUE(WriteIni("新しい", "1", "/写真/花.jpg<<12/25,,", file));
    EXPECT_EQ(ReadFileBytes(file),
              "; kept comment\n[QOVA]\nGroups=標準\nSelect=3\nExtra=x\n\n[標準]\n1=/a.bmp\n"
              "[新しい]\n1=/写真/花.jpg<<12/25,,\n");
    EXPECT_EQ(Read("新しい", "1"), "/写真/花.jpg<<12/25,,");
}

TEST_F(SettingsFileTest, TheMonitorsSwitchIsOnlyForOneAndEveryOtherStoreKeepsIt) {
    // Each text is a whole line with its line feed, and the empty one stands for a file without
    // the key. Only the value 1 switches on, with blanks around it allowed; 2, "on" and an empty
    // value all count as off.
    const std::pair<const char*, bool> cases[] = {
        {"", false},           {"Monitors=0\n", false}, {"Monitors=1\n", true}, {"monitors = 1 \n", true},
        {"Monitors=2\n", false}, {"Monitors=\n", false},  {"Monitors=on\n", false}};
    for (const auto& [line, on] : cases) {
        WriteFileBytes(file, std::string("[QOVA]\nGroups=a\n") + line + "Select=0\n[a]\n1=/p.jpg\n");
        EXPECT_EQ(ReadMonitorsSwitch(file), on) << line;
        // The other settings' stores leave the key's line as it was.
        ASSERT_TRUE(WriteSelectedIndex(0, file));
        ASSERT_TRUE(WriteAlbumNames({"a", "b"}, file));
        ASSERT_TRUE(WriteAlbum("a", {{"/q.jpg", ""}}, file));
        EXPECT_EQ(ReadMonitorsSwitch(file), on) << line;
        // The line must survive byte for byte, odd spelling included, as in "monitors = 1 ". For
        // the empty case find gives 0, so the check holds there without saying anything.
        EXPECT_NE(ReadFileBytes(file).find(line), std::string::npos) << line;
    }
    ASSERT_TRUE(WriteMonitorsSwitch(true, file));
    EXPECT_TRUE(ReadMonitorsSwitch(file));
    ASSERT_TRUE(WriteMonitorsSwitch(false, file));
    EXPECT_FALSE(ReadMonitorsSwitch(file));
    // The names stored in the last round of the loop are still there after two stores of the
    // switch, so the keeping works in both directions.
    EXPECT_EQ(Read("QOVA", "Groups"), "a,b");
}

TEST_F(SettingsFileTest, ASectionIsDeletedWhole) {
    WriteFileBytes(file, "[QOVA]\nGroups=a,b\n[a]\n1=x\n2=y\n[b]\n1=z\n");
    // The header and the lines up to the next header go; "A" finds "[a]".
    ASSERT_TRUE(DeleteIniSection("A", file));
    EXPECT_EQ(ReadFileBytes(file), "[QOVA]\nGroups=a,b\n[b]\n1=z\n");
}

TEST_F(SettingsFileTest, CrLfFilesStayCrLf) {
    WriteFileBytes(file, "[QOVA]\r\nGroups=a\r\n");
    // The added line takes over the file's CR LF ending, and the read below shows that the
    // carriage return does not become part of a value.
    ASSERT_TRUE(WriteIni("QOVA", "Select", "0", file));
    EXPECT_EQ(ReadFileBytes(file), "[QOVA]\r\nGroups=a\r\nSelect=0\r\n");
    EXPECT_EQ(Read("QOVA", "Groups"), "a");
}

TEST_F(SettingsFileTest, LongValuesAreReadWhole) {
    // In UTF-8 this path is 1 + 400 + 1 + 6 + 4 = 412 bytes long, and the 200 names of 12 bytes
    // with their 199 commas make a single value of 2599 bytes. A reader with a small fixed buffer
    // would cut either one.
    std::string longPath = "/" + std::string(400, 'p') + "/写真.jpg";
    std::vector<std::string> names(200, "アルバム");
    ASSERT_TRUE(WriteAlbum("標準", {{longPath, "12/25,,"}}, file));
    ASSERT_TRUE(WriteAlbumNames(names, file));
    EXPECT_EQ(ReadAlbum("標準", file), (std::vector<PictureEntry>{{longPath, "12/25,,"}}));
    EXPECT_EQ(ReadAlbumNames(file), names);
}

TEST_F(SettingsFileTest, HandEditedLinesReadAsTheProfileFunctionsReadThem) {
    WriteFileBytes(file,
                   "[ 旅行 ] ; note\n  1 =  /a b.jpg \t\n2=\"/quoted.bmp\"\n3='/single.png'\n4=\"/mis'\n5=\"\"/x\"\"\n"
                   "[旅行]\n6=/second section\n");
    // One matching pair of outer quotes is taken off and no more: ""/x"" reads as "/x" with its
    // quotes, and a value whose two quotes differ keeps both. Key 6 stands in a second section of
    // the same name, and only the first section is searched.
    const std::pair<const char*, const char*> cases[] = {
        {"1", "/a b.jpg"}, {"2", "/quoted.bmp"}, {"3", "/single.png"}, {"4", "\"/mis'"}, {"5", "\"/x\""},
        {"6", "<default>"},
    };
    for (const auto& [key, value] : cases) EXPECT_EQ(Read("旅行", key), value) << key;
    // Values that would lose their blanks or quotes are stored quoted.
    for (const std::string value : {" padded ", "\"quoted\"", "'q'", "\t"}) {
        ASSERT_TRUE(WriteIni("旅行", "1", value, file));
        EXPECT_EQ(Read("旅行", "1"), value);
        // The key's part of the hand-edited line, "  1 =", stays as typed, and only what follows
        // the equals sign is replaced.
        EXPECT_NE(ReadFileBytes(file).find("  1 =\"" + value + "\"\n"), std::string::npos) << value;
    }
}

TEST_F(SettingsFileTest, AlbumNamesSplitAtEveryComma) {
    // No file has been written yet, so this is the answer for a missing file: one album with the
    // standard name.
    EXPECT_EQ(ReadAlbumNames(file), std::vector<std::string>{"標準"});
    // An empty Groups line means no albums at all, while a missing one gives the standard album.
    // Two commas in a row give an empty name between them, so "a,,b" counts three albums.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"[QOVA]\nGroups=\n", {}},
        {"[QOVA]\nGroups=a,,b\n", {"a", "", "b"}},
        {"[QOVA]\nGroups=標準,旅行\n", {"標準", "旅行"}},
        {"[QOVA]\nSelect=1\n", {"標準"}},
    };
    for (const auto& [content, names] : cases) {
        WriteFileBytes(file, content);
        EXPECT_EQ(ReadAlbumNames(file), names) << content;
    }
}

TEST_F(SettingsFileTest, HandEditedAlbumNamesSelectTheSectionsTheProfileFunctionsSelect) {
    // Blanks around the commas stay in the names, and each name finds its
    // section without them; a store goes to that same section.
    const std::string start = "[QOVA]\nGroups = 標準 , 夏休み ,\t旅行\t\n[標準]\n1=/a.bmp\n[夏休み]\n1=/海.jpg\n[旅行]\n1=/山.png\n";
    // The blanks at both ends of the whole value go first, then it is split at the commas. That is
    // why the first name keeps only its trailing blank and the last only its leading tab.
    const std::pair<const char*, std::vector<PictureEntry>> cases[] = {
        {"標準 ", {{"/a.bmp", ""}}},
        {" 夏休み ", {{"/海.jpg", ""}}},
        {"\t旅行", {{"/山.png", ""}}},
    };
    WriteFileBytes(file, start);
    std::vector<std::string> names;
    for (const auto& [name, entries] : cases) names.push_back(name);
    ASSERT_EQ(ReadAlbumNames(file), names);
    for (const auto& [name, entries] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadAlbum(name, file), entries);
        std::vector<PictureEntry> more = entries;
        more.push_back({"/夜景.jpg", ""});
        ASSERT_TRUE(WriteAlbum(name, more, file));
        EXPECT_EQ(ReadAlbum(AlbumSection(name), file), more);
        // The first and the last place of the header are the same, so the store replaced the
        // section and did not add another with the same header.
        EXPECT_EQ(ReadFileBytes(file).find("[" + AlbumSection(name) + "]\n"),
                  ReadFileBytes(file).rfind("[" + AlbumSection(name) + "]\n"));
    }
    // The list itself is stored as it was read.
    ASSERT_TRUE(WriteAlbumNames(names, file));
    EXPECT_EQ(ReadAlbumNames(file), names);
    // A name of blanks alone names no section, and " qova " is the general one.
    EXPECT_FALSE(WriteAlbum("  ", {{"/a.bmp", ""}}, file));
    EXPECT_FALSE(WriteAlbum(" qova ", {{"/a.bmp", ""}}, file));
    // Blanks around the section and key asked for are ignored as well, while those inside the
    // value come back unchanged.
    EXPECT_EQ(ReadIni(" QOVA ", " Groups ", "", file), "標準 , 夏休み ,\t旅行");
}

TEST_F(SettingsFileTest, AnAlbumEndsAtTheFirstMissingKeyOrAtSign) {
    // Keys are followed from 1 upwards: with 1, 2 and 4 present the album ends at the missing 3,
    // and 4 is not reached. The first "<<" divides path from date text, so "c:\x<<y<<z" gives
    // "c:\x" and "y<<z". An empty value is an entry with an empty path and does not end the album.
    const std::pair<const char*, std::vector<PictureEntry>> cases[] = {
        {"[QOVA]\n", {}},
        {"[A]\n2=/b.bmp\n3=/c.bmp\n", {}},
        {"[A]\n1=/a.bmp\n2=/b.bmp\n4=/d.bmp\n", {{"/a.bmp", ""}, {"/b.bmp", ""}}},
        {"[A]\n1=/a.bmp\n2=@\n3=/c.bmp\n", {{"/a.bmp", ""}}},
        {"[A]\n1=C:\\pics\\a.jpg<<12/25,,\n2=C:\\pics\\a.jpg\n3=C:\\pics\\a.jpg<<\n4=\n5=c:\\x<<y<<z\n",
         {{"C:\\pics\\a.jpg", "12/25,,"}, {"C:\\pics\\a.jpg", ""}, {"C:\\pics\\a.jpg", ""}, {"", ""}, {"c:\\x", "y<<z"}}},
        // Keys listed out of order, and a duplicate whose first occurrence counts.
        {"[a]\n2=/b.bmp\n1=/a.bmp\n1=/ignored.bmp\n", {{"/a.bmp", ""}, {"/b.bmp", ""}}},
        // Keys that are not plain numbers are not album keys.
        {"[A]\n3=/c\n01=/zero\n999999999=/far\n1=/a\n 2 =/b\n", {{"/a", ""}, {"/b", ""}, {"/c", ""}}},
    };
    for (const auto& [content, entries] : cases) {
        WriteFileBytes(file, content);
        EXPECT_EQ(ReadAlbum("A", file), entries) << content;
    }
}

TEST_F(SettingsFileTest, StoringAnAlbumLeavesExactlyItsEntries) {
    WriteFileBytes(file, "[QOVA]\nGroups=A,B\n[A]\n1=/1\n2=/2\n3=/3\n4=/4\n5=/5\n[B]\n1=/b\n");
    // The old section goes with all five keys and the new one is written at the end under the
    // spelling given, so "[a]" now follows "[B]". If keys were only overwritten, 3 to 5 would
    // remain and read as part of the album.
    ASSERT_TRUE(WriteAlbum("a", {{"/x.bmp", ""}, {"/y.jpg", "12/24,,"}}, file));
    EXPECT_EQ(ReadFileBytes(file), "[QOVA]\nGroups=A,B\n[B]\n1=/b\n[a]\n1=/x.bmp\n2=/y.jpg<<12/24,,\n");
    // An album without entries leaves no empty header behind.
    ASSERT_TRUE(WriteAlbum("A", {}, file));
    EXPECT_EQ(ReadFileBytes(file), "[QOVA]\nGroups=A,B\n[B]\n1=/b\n");
    EXPECT_TRUE(ReadAlbum("A", file).empty());
}

TEST_F(SettingsFileTest, AlbumNamesAndPathsComeBackAsStored) {
    WriteFileBytes(file, "\xEF\xBB\xBF[QOVA]\nGroups=x,y\n");  // saved by an editor with a byte order mark
    // If the byte order mark were taken as part of the first line, "[QOVA]" would not be
    // recognised and the standard list would come back.
    EXPECT_EQ(ReadAlbumNames(file), (std::vector<std::string>{"x", "y"}));
    for (const std::string album : {"休日", "写真 集", "Album"}) {
        SCOPED_TRACE("[" + album + "]");
        const std::vector<PictureEntry> entries = {{"/写真/" + album + "/a b.jpg", ",9-17,"}, {"/p/c<.png", ""}};
        ASSERT_TRUE(WriteAlbum(album, entries, file));
        EXPECT_EQ(ReadAlbum(album, file), entries);
        ASSERT_TRUE(WriteAlbum(album, entries, file));  // replaces, never adds a second section
        EXPECT_EQ(ReadFileBytes(file).find("[" + album + "]"), ReadFileBytes(file).rfind("[" + album + "]"));
    }
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // file still begins with these bytes after the album stores.
    EXPECT_EQ(ReadFileBytes(file).rfind("\xEF\xBB\xBF[QOVA]\nGroups=x,y\n", 0), 0u);
    // A path that would be read back cut at "<<" is refused.
    EXPECT_FALSE(WriteAlbum("A", {{"/p/a<<b.jpg", ""}}, file));
    // Joined with its date the line would hold "/p/x<<<8/17,,", where the first "<<" begins one
    // character early: the path would read back as "/p/x" and the date as "<8/17,,".
    EXPECT_FALSE(WriteAlbum("A", {{"/p/x<", "8/17,,"}}, file));
    // "@" alone would end the album where it stands.
    EXPECT_FALSE(WriteAlbum("A", {{"/p/a.jpg", ""}, {"@", ""}, {"/p/b.jpg", ""}}, file));
}

TEST_F(SettingsFileTest, AFifoInThePlaceOfTheFileReadsAsDefaults) {
    // Opening a FIFO for reading in the usual blocking way waits until a writer comes, and none
    // does here. That the test ends at all is part of what it shows.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    EXPECT_EQ(Read("QOVA", "Groups", "標準"), "標準");
    EXPECT_FALSE(WriteIni("QOVA", "Select", "1", file));
}

TEST_F(SettingsFileTest, AReadOnlySettingsFileIsNotReplaced) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
    WriteFileBytes(file, "[QOVA]\nSelect=0\n");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    // Renaming a new file over an old one needs write permission on the folder only, so the file's
    // own permission must be respected separately for this store to fail.
    EXPECT_FALSE(WriteIni("QOVA", "Select", "1", file));
    EXPECT_EQ(ReadFileBytes(file), "[QOVA]\nSelect=0\n");
}

TEST_F(SettingsFileTest, RefusesWhatTheFormatCannotHoldAndKeepsTheFile) {
    WriteFileBytes(file, "[QOVA]\nGroups=標準\nSelect=0\n");
    const std::string before = ReadFileBytes(file);
    EXPECT_FALSE(WriteAlbum("qova", {{"/a.bmp", ""}}, file));
    EXPECT_FALSE(WriteAlbum("", {{"/a.bmp", ""}}, file));
    // Written as it is, the line feed would end the entry and start a second general section with
    // its own Groups line.
    EXPECT_FALSE(WriteAlbum("標準", {{"/a\n[QOVA]\nGroups=evil.bmp", ""}}, file));
    EXPECT_FALSE(WriteAlbum("a]b", {{"/a.bmp", ""}}, file));
    EXPECT_FALSE(WriteIni("QOVA", "Groups", "a\nb", file));
    // Keys that would read back as another key, or as a comment.
    for (const char* key : {" Select", "Select\t", ";Select", "#x", "[x", "a=b"}) EXPECT_FALSE(WriteIni("QOVA", key, "1", file)) << key;
    // One snapshot serves all the refusals above: none may have touched the file, not even in
    // part.
    EXPECT_EQ(ReadFileBytes(file), before);
    // The profile format reads a section name without the blanks around it.
    for (const char* name : {"a,b", "a[b", "a]b", "a\nb", "QOVA", "Qova", " ", "休日 ", " 旅行", "\t旅行"})
        EXPECT_NE(AlbumNameProblem(name), "") << name;
    // An empty text means the name is acceptable. A blank inside a name is fine; only those at its
    // ends are refused.
    for (const char* name : {"標準", "旅行", "a b"}) EXPECT_EQ(AlbumNameProblem(name), "") << name;
}

TEST_F(SettingsFileTest, GarbageAndBinaryLinesAreSkippedAndKept) {
    // The length 14 takes in the literal's closing zero byte (4 + 8 + 1 + 1), so a NUL begins the
    // line "no equals sign". The header without its bracket opens no section, and the line without
    // a key belongs to none.
    std::string garbage = std::string("\x01\x02\xff\xfe garbage\n", 14) + "no equals sign\n[QOVA\n=lonely value\n" +
                          "[QOVA]\nSelect=1\n\x80\x81=\x82\n[A]\n1=/a.bmp\n";
    WriteFileBytes(file, garbage);
    EXPECT_EQ(Read("QOVA", "Select"), "1");
    EXPECT_EQ(ReadAlbum("A", file), (std::vector<PictureEntry>{{"/a.bmp", ""}}));
    ASSERT_TRUE(WriteIni("QOVA", "Select", "0", file));
    std::string expected = garbage;
    expected.replace(expected.find("Select=1"), 8, "Select=0");
    EXPECT_EQ(ReadFileBytes(file), expected);
}

TEST_F(SettingsFileTest, AFileThatCannotBeReadIsNeverReplaced) {
    std::filesystem::create_directory(file);  // a folder where the file should be
    EXPECT_EQ(Read("QOVA", "Select", "0"), "0");
    Status stored = WriteIni("QOVA", "Select", "1", file);
    EXPECT_FALSE(stored);
    EXPECT_NE(stored.message(), "");
    EXPECT_FALSE(WriteAlbum("A", {{"/a.bmp", ""}}, file));
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(SettingsFileTest, AStoreIntoAMissingFolderCreatesItAndOneIntoAFileFails) {
    std::string nested = folder / "config/hinatamado/QOVA.ini";
    ASSERT_TRUE(WriteIni("QOVA", "Select", "2", nested));
    EXPECT_EQ(ReadIni("QOVA", "Select", "0", nested), "2");
    // The parent of this path is a plain file, so no folder can be made there, whatever the
    // permissions.
    WriteFileBytes(folder / "plain", "x");
    EXPECT_FALSE(WriteIni("QOVA", "Select", "2", folder / "plain/QOVA.ini"));
}

TEST_F(SettingsFileTest, TwoProcessesStoringDifferentAlbumsBothKeepTheirChange) {
    constexpr int kRounds = 200;
    std::vector<pid_t> children;
    for (const char* album : {"A", "B"}) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child leaves with _exit on both paths, which skips destructors and exit handlers.
        // With a plain return it would run the fixture's teardown and the rest of the test program
        // a second time.
        if (child == 0) {
            for (int i = 1; i <= kRounds; ++i) {
                // The album has between 1 and 7 entries and changes size from round to round, so
                // the file grows and shrinks under the other writer. Round 200 gives 200 % 7 + 1 =
                // 5 entries, the last of them "/A200" or "/B200".
                std::vector<PictureEntry> entries(static_cast<size_t>(i % 7 + 1), {std::string("/") + album, ""});
                entries.back().path = "/" + std::string(album) + std::to_string(i);
                if (!WriteAlbum(album, entries, file)) _exit(1);
            }
            _exit(0);
        }
        children.push_back(child);
    }
    // Both children must have ended before the file is read, or the last round might still be
    // missing. The exit status means something only if the child exited by itself, hence WIFEXITED
    // first.
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(ReadAlbum("A", file).back().path, "/A" + std::to_string(kRounds));
    EXPECT_EQ(ReadAlbum("B", file).back().path, "/B" + std::to_string(kRounds));
}

// A desktop session, an ssh session and a process started without a runtime
// folder all store into the same file: each of them takes the file's lock.
TEST_F(SettingsFileTest, WritersOfEverySessionKeepEveryStoreThatSucceeded) {
    constexpr int kStores = 150;
    // The null pointer stands for the writer whose runtime variable is removed. The environment is
    // changed after the fork, so each change stays in its own child.
    const char* runtimes[] = {"session-a", "session-b", nullptr};
    std::vector<pid_t> children;
    for (int writer = 0; writer < 3; ++writer) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (runtimes[writer]) {
                std::string own = folder / runtimes[writer];
                mkdir(own.c_str(), 0700);
                setenv("XDG_RUNTIME_DIR", own.c_str(), 1);
            } else {
                unsetenv("XDG_RUNTIME_DIR");
            }
            for (int i = 1; i <= kStores; ++i)
                if (!WriteIni("Log", std::to_string(writer) + "-" + std::to_string(i), "stored", file)) _exit(1);
            _exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a store reported a failure";
    }
    // Each writer used its own number in its keys, "0-1" to "2-150", so all 450 must be present; a
    // store built on contents read before another's store would have lost some.
    for (int writer = 0; writer < 3; ++writer)
        for (int i = 1; i <= kStores; ++i)
            ASSERT_EQ(Read("Log", std::to_string(writer) + "-" + std::to_string(i)), "stored") << writer << "-" << i;
}

// Only what a killed store left goes: the user's own files with similar
// names stay, and so does the temporary of a store still writing.
TEST_F(SettingsFileTest, AStoreClearsAwayOnlyTheTemporariesOfKilledStores) {
    WriteFileBytes(file, "[QOVA]\nSelect=0\n");
    // The first three names only resemble a temporary's. The last has the full pattern and is
    // spared because its lock is held below.
    const std::string kept[] = {".QOVA.ini.backup", ".QOVA.ini.2024-1", ".QOVA.ini.orig12", ".QOVA.ini.hinatamado-tmp-live01"};
    for (const std::string& name : kept) WriteFileBytes(folder / name, "mine");
    WriteFileBytes(folder / ".QOVA.ini.hinatamado-tmp-dead01", "[QOVA]\nSel");
    // The lock belongs to this open file, not to the process, so a store in the same process that
    // opens the file again finds it taken. The descriptor has to stay open until the store has
    // returned, since closing it releases the lock.
    int live = open((folder / ".QOVA.ini.hinatamado-tmp-live01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    ASSERT_EQ(flock(live, LOCK_EX), 0);

    ASSERT_TRUE(WriteIni("QOVA", "Select", "1", file));
    close(live);
    for (const std::string& name : kept) EXPECT_EQ(ReadFileBytes(folder / name), "mine") << name;
    EXPECT_FALSE(std::filesystem::exists(folder / ".QOVA.ini.hinatamado-tmp-dead01"));
    EXPECT_EQ(ReadFileBytes(file), "[QOVA]\nSelect=1\n");
}

// A dotfile link set up before the first store: the link stays and its
// target gets the settings, also through a link to a link.
TEST_F(SettingsFileTest, ALinkToAFileNotMadeYetGetsItsTargetWritten) {
    std::filesystem::create_directories(folder / "dotfiles");
    std::filesystem::create_directories(folder / "app");
    // Link targets are relative to the folder the link is in: the second chain goes from
    // app/QOVA.ini to dotfiles/link.ini and from there to dotfiles/QOVA.ini.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"direct", {"../dotfiles/QOVA.ini"}},
        {"through a second link", {"../dotfiles/link.ini", "QOVA.ini"}},
    };
    for (const auto& [name, chain] : cases) {
        SCOPED_TRACE(name);
        // Clears what the round before left, so that the target is missing again when the first
        // store runs; remove does not mind an absent file.
        std::filesystem::remove(folder / "dotfiles/QOVA.ini");
        std::filesystem::remove(folder / "dotfiles/link.ini");
        std::string link = folder / "app/QOVA.ini";
        std::filesystem::remove(link);
        std::filesystem::create_symlink(chain[0], link);
        if (chain.size() > 1) std::filesystem::create_symlink(chain[1], folder / "dotfiles/link.ini");

        ASSERT_TRUE(WriteAlbum("標準", {{"/a.bmp", ""}}, link));
        ASSERT_TRUE(WriteIni("QOVA", "Select", "0", link));
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        if (chain.size() > 1) EXPECT_TRUE(std::filesystem::is_symlink(folder / "dotfiles/link.ini"));
        EXPECT_EQ(ReadFileBytes(folder / "dotfiles/QOVA.ini"), "[標準]\n1=/a.bmp\n[QOVA]\nSelect=0\n");
    }
}

// The file-size limit (as `prlimit --fsize` sets it) stops the write; the
// store says so and the process goes on, with the old file and no temporary.
TEST_F(SettingsFileTest, AStoreBeyondTheFileSizeLimitFailsAndTheProcessLives) {
    const std::string before = "[QOVA]\nGroups=標準\nSelect=0\n";
    WriteFileBytes(file, before);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // This lowers the hard limit too, which an ordinary process cannot raise again, so it is
        // done in a child.
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        // An entry takes at least 53 bytes in UTF-8, so 500 of them come to more than 26,000, well
        // beyond the 4096 allowed.
        std::vector<PictureEntry> big(500, {"/写真/とても長い名前の写真.jpg", ",9-17,"});
        Status stored = WriteAlbum("標準", big, file);
        _exit(stored ? 2 : stored.message().empty() ? 3 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Writing past the limit raises SIGXFSZ, whose default action ends the process, so a normal
    // exit shows that the signal did not get that far.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: reported success, 3: failure without a message";
    EXPECT_EQ(ReadFileBytes(file), before);
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().find("tmp"), std::string::npos) << entry.path();
}

// Other albums' lines keep their own line endings, however odd.
TEST_F(SettingsFileTest, LinesTheStoreDoesNotTouchKeepTheirBytes) {
    // In these cases the new lines end as the file's first line does, even if later lines differ.
    // A last line without an ending gets one before the new header, and a lone carriage return at
    // the end is completed to CR LF.
    const std::pair<std::string, std::string> cases[] = {
        {"[QOVA]\nGroups=A,B\n[B]\n1=/b.jpg<<8/17\r\r\n2=/c\n[A]\n1=/old\n",
         "[QOVA]\nGroups=A,B\n[B]\n1=/b.jpg<<8/17\r\r\n2=/c\n[A]\n1=/new\n"},
        {"[QOVA]\r\nGroups=A,B\n[B]\r\n1=/b\r\r\n", "[QOVA]\r\nGroups=A,B\n[B]\r\n1=/b\r\r\n[A]\r\n1=/new\r\n"},
        {"[B]\n1=/b", "[B]\n1=/b\n[A]\n1=/new\n"},
        {"[B]\r\n1=/b\r", "[B]\r\n1=/b\r\n[A]\r\n1=/new\r\n"},
    };
    for (const auto& [content, expected] : cases) {
        SCOPED_TRACE(content);
        WriteFileBytes(file, content);
        // Read before the store and compared after it, so the other album must also keep its
        // meaning and not just its bytes.
        const auto otherAlbum = ReadAlbum("B", file);
        ASSERT_TRUE(WriteAlbum("A", {{"/new", ""}}, file));
        EXPECT_EQ(ReadFileBytes(file), expected);
        EXPECT_EQ(ReadAlbum("B", file), otherAlbum);
    }
}

TEST_F(SettingsFileTest, TheSettingsFileLivesBesideTheProgramOrElseInTheUserConfiguration) {
    // A reference, so that the assignments below change what the platform reports at the next
    // call.
    auto& process = platform.fixedProcess;
    process.folder = folder.path();
    process.configFolder = folder / "config";
    // No settings file exists yet in either place; a program folder that can be written is enough
    // to be chosen.
    EXPECT_EQ(LocateSettingsFile(), folder / "QOVA.ini");

    std::string readOnly = folder / "installed";
    std::filesystem::create_directory(readOnly);
    process.folder = readOnly;
    if (geteuid() != 0) {
        std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_EQ(LocateSettingsFile(), folder / "config/hinatamado/QOVA.ini");
    }
    // Root writes anywhere; a folder under a plain file cannot be written by anyone.
    WriteFileBytes(folder / "file", "");
    process.folder = folder / "file/sub";
    EXPECT_EQ(LocateSettingsFile(), folder / "config/hinatamado/QOVA.ini");
    // A settings file beside the program always comes first.
    WriteFileBytes(readOnly + "/QOVA.ini", "[QOVA]\n");
    process.folder = readOnly;
    EXPECT_EQ(LocateSettingsFile(), readOnly + "/QOVA.ini");
}

}  // namespace
}  // namespace hinatamado
