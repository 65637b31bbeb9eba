// The album list editor's behaviour: the names as read, adds and removes,
// and what is stored on "閉じる" and on the close box.
#include <filesystem>

#include "RecordingViews.h"
#include "core/StringHelpers.h"
#include "WindowTestFixture.h"

namespace hinatamado::testing {
namespace {

class GroupEditTest : public WindowTest {
protected:
    // Reads the file, not the editor, so a test sees what was really stored; "(none)" tells a
    // missing key from an empty list, which reads as "".
    std::string Groups() const { return ReadIni("QOVA", "Groups", "(none)", IniFile); }
};

TEST_F(GroupEditTest, OpensWithTheStoredNamesAndStoresThemBackOnClose) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"[QOVA]\nGroups=標準,旅行,,花\n", {"標準", "旅行", "", "花"}},
        {"", {"標準"}},  // no settings file: "閉じる" creates it
        {"[QOVA]\nGroups=\n", {}},
    };
    for (const auto& [settings, names] : cases) {
        SCOPED_TRACE(settings);
        // The cases share one settings file, so the previous one must go first; an empty settings
        // text then leaves no file at all.
        std::filesystem::remove(IniFile);
        if (*settings) WriteSettings(settings);
        // Taken before the editor opens, so the closing check compares with the file as it was.
        // Without a file the default 標準 stands in, which is also the one row the editor must open
        // with and store. An empty list is expected back as "", not as that default.
        const std::string stored = names.empty() ? "" : ReadIni("QOVA", "Groups", "標準", IniFile);
        GroupEdit editor;
        RecordingGroupEditView view;
        editor.Attach(view);
        EXPECT_EQ(view.rows, names);
        EXPECT_EQ(editor.SelectedRow(), -1);
        editor.ClosePressed();
        EXPECT_TRUE(view.closed);
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(Groups(), stored);
    }
}

TEST_F(GroupEditTest, AddAppendsTheTypedNameAsItIs) {
    struct Case {
        std::optional<std::string> typed;  // nullopt: Cancel
        std::vector<std::string> rows;
    } cases[] = {
        {"夏", {"標準", "旅行", "夏"}},
        {"旅行と花", {"標準", "旅行", "旅行と花"}},
        {"", {"標準", "旅行"}},
        {std::nullopt, {"標準", "旅行"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.value_or("(cancel)"));
        WriteSettings("[QOVA]\nGroups=標準,旅行\n");
        platform_.scriptedDialogs.asked.clear();
        platform_.scriptedDialogs.typed = {c.typed};
        GroupEdit editor;
        RecordingGroupEditView view;
        editor.Attach(view);
        editor.AddPressed();
        ASSERT_EQ(platform_.scriptedDialogs.asked.size(), 1u);
        const AskedInput& asked = platform_.scriptedDialogs.asked[0];
        EXPECT_EQ(asked.prompt, "アルバム名を指定してください。");
        EXPECT_EQ(asked.title, "アルバムの追加");
        EXPECT_EQ(asked.owner, view.BoxOwner());
        EXPECT_EQ(view.rows, c.rows);
        EXPECT_EQ(editor.SelectedRow(), -1);
        EXPECT_EQ(Groups(), "標準,旅行");  // nothing stored yet
        editor.ClosePressed();
        EXPECT_EQ(Groups(), JoinAll(c.rows, ","));
    }
}

TEST_F(GroupEditTest, AddRefusesNamesTheSettingsFileCannotHold) {
    // A comma would split one name into two when the list is read back. A name also serves as the
    // section its pictures are stored under, so brackets, a line break and QOVA, the settings' own
    // section, in either case are refused, as are blanks at either end.
    for (const char* name : {"a,b", "[x", "x]", "qova", "QOVA", "a\nb", " ", " 夏", "夏 "}) {
        SCOPED_TRACE(name);
        platform_.scriptedDialogs.shown.clear();
        platform_.scriptedDialogs.typed = {std::string(name)};
        GroupEdit editor;
        RecordingGroupEditView view;
        editor.Attach(view);
        editor.AddPressed();
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].caption, "アルバムの追加");
        EXPECT_EQ(Boxes()[0].style, platform::MB_ICONEXCLAMATION);
        // No settings were written here, so the list starts as 標準 alone and must still be just
        // that after the refusal.
        EXPECT_EQ(view.rows, std::vector<std::string>{"標準"});
    }
}

// Two rows of one section: the same name, or one that differs in the case
// of its Latin letters, which the settings file does not tell apart.
TEST_F(GroupEditTest, AddRefusesANameTheListHasAlready) {
    for (const char* name : {"旅行", "標準", "Summer", "SUMMER", "summer"}) {
        SCOPED_TRACE(name);
        WriteSettings("[QOVA]\nGroups=標準,旅行,summer\n");
        platform_.scriptedDialogs.shown.clear();
        platform_.scriptedDialogs.typed = {std::string(name)};
        GroupEdit editor;
        RecordingGroupEditView view;
        editor.Attach(view);
        editor.AddPressed();
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, "同じ名前のアルバムがすでにあります。");
        EXPECT_EQ(Boxes()[0].caption, "アルバムの追加");
        EXPECT_EQ(Boxes()[0].style, platform::MB_ICONEXCLAMATION);
        EXPECT_EQ(view.rows, (std::vector<std::string>{"標準", "旅行", "summer"}));
        editor.ClosePressed();
        EXPECT_EQ(Groups(), "標準,旅行,summer");
    }
}

TEST_F(GroupEditTest, RemoveKeepsTheStandardAlbumAndTheLastRow) {
    struct Case {
        const char* groups;
        int selected;
        std::vector<std::string> rows;
    } cases[] = {
        {"標準,旅行,花", 1, {"標準", "花"}},
        {"標準,旅行,花", 0, {"標準", "旅行", "花"}},   // the standard album stays
        {"標準,旅行,花", -1, {"標準", "旅行", "花"}},  // nothing selected
        {"旅行", 0, {"旅行"}},                         // the last row stays
        {"標準,旅行,標準", 2, {"標準", "旅行"}},       // a second row of it goes
        {"標準,旅行,標準", 0, {"旅行", "標準"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.groups << " " << c.selected);
        WriteSettings(std::string("[QOVA]\nGroups=") + c.groups + "\n[旅行]\n1=/p/sea.jpg\n");
        GroupEdit editor;
        RecordingGroupEditView view;
        editor.Attach(view);
        editor.RowChosen(c.selected);
        editor.RemovePressed();
        EXPECT_EQ(view.rows, c.rows);
        EXPECT_EQ(editor.Names(), c.rows);
        if (c.rows.size() == 2) EXPECT_EQ(view.selected, -1);
        editor.ClosePressed();
        EXPECT_EQ(Groups(), JoinAll(c.rows, ","));
        EXPECT_EQ(ReadIni("旅行", "1", "", IniFile), "/p/sea.jpg");  // the section stays
    }
}

TEST_F(GroupEditTest, TheCloseBoxDiscardsEveryChange) {
    WriteSettings("[QOVA]\nGroups=標準,旅行,花\n");
    // The whole file is compared, not just the names, so a stray write to another key or section
    // would show too.
    const std::string before = SettingsText();
    platform_.scriptedDialogs.typed = {std::string("夏")};
    GroupEdit editor;
    RecordingGroupEditView view;
    editor.Attach(view);
    editor.AddPressed();
    editor.RowChosen(1);
    // At this point the rows are 標準, 花, 夏: one add and one removal are pending, and the close box
    // must drop both.
    editor.RemovePressed();
    editor.CloseBoxPressed();
    EXPECT_TRUE(view.closed);
    EXPECT_FALSE(editor.Stored());
    EXPECT_EQ(SettingsText(), before);
}

TEST_F(GroupEditTest, AFailedStoreIsShownAndKeepsTheEditorOpen) {
    // A settings file inside a plain file cannot be written, even by root.
    WriteFileBytes(Folder() + "/plain", "");
    IniFile = Folder() + "/plain/QOVA.ini";
    platform_.scriptedDialogs.typed = {std::string("夏")};
    GroupEdit editor;
    RecordingGroupEditView view;
    editor.Attach(view);
    // Leaves an unsaved name in the list, so the last check can show that a failed store does not
    // lose what the user typed.
    editor.AddPressed();
    editor.ClosePressed();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "ひなたまど");
    EXPECT_EQ(Boxes()[0].owner, view.BoxOwner());
    EXPECT_FALSE(view.closed);
    EXPECT_EQ(view.rows, (std::vector<std::string>{"標準", "夏"}));
}

}  // namespace
}  // namespace hinatamado::testing
