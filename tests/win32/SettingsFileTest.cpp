// The settings file on Windows: in the ANSI code page (932 under the test's
// Japanese locale), shared with the system's own profile functions.
#include <gtest/gtest.h>

#include "WineSupport.h"
#include "core/SettingsFile.h"
#include "platform/win32/WideText.h"

#include <windows.h>

namespace hinatamado {
namespace {

using testing::Ansi;
using testing::ProfileRead;
using testing::ProfileWrite;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

class Win32SettingsFileTest : public ::testing::Test {
protected:
    testing::NativePlatformInstalled platform;
    testing::TemporaryFolder folder{"ひなたまど テスト"};
    std::string file = folder / "QOVA.ini";
};

TEST_F(Win32SettingsFileTest, TheCodePageIsJapanese) { EXPECT_EQ(GetACP(), 932u); }

TEST_F(Win32SettingsFileTest, AFileOfTheProfileFunctionsReadsUnchanged) {
    std::string pictures = folder.path() + "\\写真 フォルダ";
    ASSERT_TRUE(ProfileWrite("QOVA", "Groups", "標準,旅行,ソース表示", file));
    ASSERT_TRUE(ProfileWrite("QOVA", "Select", "1", file));
    ASSERT_TRUE(ProfileWrite("旅行", "1", pictures + "\\富士山.bmp", file));
    ASSERT_TRUE(ProfileWrite("旅行", "2", pictures + "\\表示.jpg<<12/25,,", file));
    EXPECT_EQ(ReadAlbumNames(file), (std::vector<std::string>{"標準", "旅行", "ソース表示"}));
    EXPECT_EQ(ReadSelectedIndexText(file), "1");
    EXPECT_EQ(ReadAlbum("旅行", file),
              (std::vector<PictureEntry>{{pictures + "\\富士山.bmp", ""}, {pictures + "\\表示.jpg", "12/25,,"}}));
}

TEST_F(Win32SettingsFileTest, WhatTheStoreWritesIsInTheCodePageAndReadsThroughTheProfileFunctions) {
    // "ソ" and "表" end in the byte of "\" in code page 932; "ー" in that of "[".
    const std::string path = "C:\\写真\\ソース表示ー.bmp";
    ASSERT_TRUE(WriteAlbumNames({"標準", "旅行ー"}, file));
    ASSERT_TRUE(WriteAlbum("旅行ー", {{path, "1/1,,"}}, file));
    EXPECT_EQ(ReadFileBytes(file), Ansi("[QOVA]\r\nGroups=標準,旅行ー\r\n[旅行ー]\r\n1=" + path + "<<1/1,,\r\n"));
    EXPECT_EQ(ProfileRead("QOVA", "Groups", file), "標準,旅行ー");
    EXPECT_EQ(ProfileRead("旅行ー", "1", file), path + "<<1/1,,");
}

TEST_F(Win32SettingsFileTest, TextTheCodePageCannotHoldIsRefusedAndNothingIsStored) {
    ASSERT_TRUE(WriteAlbum("標準", {{"C:\\a.bmp", ""}}, file));
    const std::string before = ReadFileBytes(file);
    // Hangul, an emoji, and "é", which a best-fit conversion would turn into "e".
    for (const std::string path : {"C:\\한국\\a.bmp", "C:\\😀.png", "C:\\café.jpg"}) {
        Status stored = WriteAlbum("標準", {{path, ""}}, file);
        EXPECT_FALSE(stored) << path;
        EXPECT_FALSE(WriteAlbumNames({"標準", path}, file)) << path;
    }
    EXPECT_EQ(ReadFileBytes(file), before);
    EXPECT_EQ(before.find('?'), std::string::npos);
}

TEST_F(Win32SettingsFileTest, LongValuesAreStoredAndReadWhole) {
    // The profile functions cut a value over 255 bytes; the store does not.
    std::string longPath = "C:\\" + std::string(150, 'p');
    for (int i = 0; i < 50; ++i) longPath += "写";
    longPath += ".bmp";
    ASSERT_GT(Ansi(longPath).size(), 255u);
    ASSERT_TRUE(WriteAlbum("標準", {{longPath, "12/25,,"}}, file));
    EXPECT_EQ(ReadAlbum("標準", file), (std::vector<PictureEntry>{{longPath, "12/25,,"}}));
    EXPECT_EQ(ProfileRead("標準", "1", file, 4096), longPath + "<<12/25,,");
}

TEST_F(Win32SettingsFileTest, AUtf8FileWithItsMarkStaysUtf8) {
    WriteFileBytes(file, "\xEF\xBB\xBF[QOVA]\r\nGroups=한국,標準\r\n");
    EXPECT_EQ(ReadAlbumNames(file), (std::vector<std::string>{"한국", "標準"}));
    ASSERT_TRUE(WriteSelectedIndex(1, file));
    EXPECT_EQ(ReadFileBytes(file), "\xEF\xBB\xBF[QOVA]\r\nGroups=한국,標準\r\nSelect=1\r\n");
}

TEST_F(Win32SettingsFileTest, HiddenAndSystemFilesAndFoldersAreNoOrdinaryFiles) {
    auto& files = platform::Current().files();
    const std::pair<DWORD, bool> cases[] = {{FILE_ATTRIBUTE_NORMAL, true},
                                            {FILE_ATTRIBUTE_READONLY, true},
                                            {FILE_ATTRIBUTE_HIDDEN, false},
                                            {FILE_ATTRIBUTE_SYSTEM, false}};
    for (const auto& [attributes, ordinary] : cases) {
        WriteFileBytes(file, "[QOVA]\r\n");
        ASSERT_TRUE(SetFileAttributesW(platform::win32::Wide(file).c_str(), attributes));
        EXPECT_EQ(files.IsOrdinaryFile(file), ordinary) << attributes;
        SetFileAttributesW(platform::win32::Wide(file).c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    EXPECT_FALSE(files.IsOrdinaryFile(folder.path()));
    EXPECT_FALSE(files.IsOrdinaryFile(folder / "none.ini"));
    EXPECT_TRUE(files.IsWritableFolder(folder.path()));
    EXPECT_FALSE(files.IsWritableFolder(file));
}

TEST_F(Win32SettingsFileTest, AReadOnlyFileKeepsItsContentAndTheStoreSaysSo) {
    WriteFileBytes(file, Ansi("[QOVA]\r\nSelect=0\r\n"));
    ASSERT_TRUE(SetFileAttributesW(platform::win32::Wide(file).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(WriteSelectedIndex(1, file));
    EXPECT_EQ(ReadSelectedIndexText(file), "0");
    SetFileAttributesW(platform::win32::Wide(file).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The window asks before it takes a path or an album name in: what the code
// page cannot hold is refused where it enters, with the reason, instead of
// making every later store of the album fail.
TEST_F(Win32SettingsFileTest, TextTheCodePageCannotHoldIsRefusedWhereItEnters) {
    for (const char* text : {"C:\\사진\\바다.bmp", "C:\\photos\\café.png", "C:\\🌅.jpg"}) {
        SCOPED_TRACE(text);
        EXPECT_NE(PicturePathProblem(text).find("932"), std::string::npos);
        EXPECT_FALSE(AlbumNameProblem(text).empty());
    }
    EXPECT_EQ(PicturePathProblem("C:\\写真\\ソース表示ー.bmp"), "");
    EXPECT_EQ(AlbumNameProblem("旅行ー"), "");
}

// A store clears away only what a killed store of this file left: the
// user's own files beside it stay, whatever they are called.
TEST_F(Win32SettingsFileTest, AStoreRemovesOnlyItsOwnLeftoverTemporaries) {
    const std::string leftover = folder / "QOVA.ini.hinatamado-tmp-1-2";
    const std::vector<std::string> users = {folder / "hmd1.tmp", folder / "QOVA.ini.backup", folder / "QOVA.ini.2024-1",
                                            folder / "other.ini.hinatamado-tmp-1-2"};
    WriteFileBytes(leftover, "half a store");
    for (const std::string& name : users) WriteFileBytes(name, "mine");
    ASSERT_TRUE(WriteSelectedIndex(1, file));
    EXPECT_EQ(GetFileAttributesW(platform::win32::Wide(leftover).c_str()), INVALID_FILE_ATTRIBUTES);
    for (const std::string& name : users) EXPECT_EQ(ReadFileBytes(name), "mine") << name;
    EXPECT_EQ(ReadSelectedIndexText(file), "1");
}

}  // namespace
}  // namespace hinatamado
