/*
 * Checks the string helpers for paths, NUL-terminated text and lists at their edges: empty text, a
 * separator at the end, and pieces with nothing in them. Path expectations follow the separator of
 * the system the tests run on.
 */
#include <gtest/gtest.h>

#include "core/StringHelpers.h"
#include "platform/SystemConventions.h"

namespace hinatamado {
namespace {

const std::string sep(1, platform::kPathSeparator);

TEST(AddBackslash, AppendsTheSeparatorOnlyWhenMissing) {
    EXPECT_EQ(AddBackslash(""), sep);
    EXPECT_EQ(AddBackslash("/opt/app"), "/opt/app" + sep);
    EXPECT_EQ(AddBackslash("/opt/app" + sep), "/opt/app" + sep);
    EXPECT_EQ(AddBackslash(sep), sep);
}

TEST(TrimNull, CutsAtTheFirstNul) {
    // The explicit length keeps the bytes after the NUL in the string; built from the bare literal
    // it would already end at "abc".
    EXPECT_EQ(TrimNull(std::string("abc\0def", 7)), "abc");
    EXPECT_EQ(TrimNull("abc"), "abc");
    EXPECT_EQ(TrimNull(""), "");
    EXPECT_EQ(TrimNull(std::string("\0abc", 4)), "");
}

TEST(FileNamePart, TakesTheTextAfterTheLastSeparatorOfTheSystem) {
    const bool windows = platform::kPathSeparator == '\\';
    struct Case {
        std::string path, onWindows, onLinux;
    };
    const Case cases[] = {
        {"/home/u/写真/花.png", "花.png", "花.png"},
        {"plain.bmp", "plain.bmp", "plain.bmp"},
        {"", "", ""},
        {"/pics/", "", ""},
        // "\" separates on Windows only; on Linux it is part of the name.
        {"C:\\pics\\a.jpg", "a.jpg", "C:\\pics\\a.jpg"},
        {"C:\\p/q\\r.bmp", "r.bmp", "q\\r.bmp"},
        {"C:/p\\q/r.bmp", "r.bmp", "r.bmp"},
        {"C:\\pics\\", "", "C:\\pics\\"},
        {"/home/u/back\\slash.jpg", "slash.jpg", "back\\slash.jpg"},
    };
    // For C:\p/q\r.bmp the last separator is the second backslash on Windows, giving r.bmp, but
    // the slash on Linux, giving q\r.bmp.
    for (const Case& c : cases) EXPECT_EQ(FileNamePart(c.path), windows ? c.onWindows : c.onLinux) << c.path;
}

TEST(SplitAll, KeepsEmptyPiecesAndGivesNothingForEmptyText) {
    EXPECT_TRUE(SplitAll("", ",").empty());
    EXPECT_EQ(SplitAll("a", ","), std::vector<std::string>{"a"});
    EXPECT_EQ(SplitAll("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(SplitAll(",", ","), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(SplitAll("x<<y<<z", "<<"), (std::vector<std::string>{"x", "y", "z"}));
}

}  // namespace
}  // namespace hinatamado
