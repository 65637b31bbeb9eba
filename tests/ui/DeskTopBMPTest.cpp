// The album manager window's behaviour against a view that draws nothing:
// what the user does goes in as the view would report it, the window is read
// back from what the view was shown, and the stores from the file on disk.
#include <filesystem>
#include <functional>
#include <set>

#include "RecordingViews.h"
#include "WindowTestFixture.h"
#include "core/StringHelpers.h"
#include "platform/SystemConventions.h"
#include "ui/DisplayText.h"
#include "ui/Texts.h"

namespace hinatamado::testing {
namespace {

class DeskTopBMPTest : public WindowTest {
protected:
    // Albums "標準" (holding `entries`, with optional "<<schedule") and "旅行".
    void WriteAlbum(const std::vector<std::string>& entries, const std::string& more = "") {
        std::string text = "[QOVA]\nGroups=標準,旅行\nSelect=0\n[標準]\n";
        for (size_t i = 0; i < entries.size(); ++i) text += std::to_string(i + 1) + "=" + entries[i] + "\n";
        WriteSettings(text + more);
    }
    DeskTopBMP& Open() {
        window_.Open();
        return window_;
    }
    // The file dialog answers with `paths` (one full path, or the folder and
    // the names as the system writes several).
    void ChooseInFileDialog(const std::vector<std::string>& names) {
        std::string answer;
        if (names.size() == 1) {
            answer = folder_ / names[0] + std::string(2, '\0');
        } else {
            answer = Folder() + '\0';
            for (const std::string& name : names) answer += name + '\0';
            answer += '\0';
        }
        platform_.scriptedDialogs.fileAnswer = answer;
    }

    RecordingDeskTopBMPView view_;
    DeskTopBMP window_{view_};
};

TEST_F(DeskTopBMPTest, OpensWithTheStoredAlbumAndNoRowSelected) {
    WriteAlbum({"/p/a.bmp", "/p/b.jpg<<12/24,,", "/p/x<<y<<z", "/p/e.png<<", "c:\\w\\win.bmp", "@", "/p/after.bmp"});
    DeskTopBMP& window = Open();
    EXPECT_EQ(view_.albumNames, (std::vector<std::string>{"標準", "旅行"}));
    EXPECT_EQ(view_.selectedAlbum, 0);
    const std::vector<PictureEntry> expected = {
        {"/p/a.bmp", ""}, {"/p/b.jpg", "12/24,,"}, {"/p/x", "y<<z"}, {"/p/e.png", ""}, {"c:\\w\\win.bmp", ""}};
    EXPECT_EQ(window.Rows(), expected);
    // "\\" ends a folder's name on Windows only.
    const std::string windowsPath = platform::kPathSeparator == '\\' ? "win.bmp" : "c:\\w\\win.bmp";
    EXPECT_EQ(view_.rows, (std::vector<std::string>{"a.bmp", "b.jpg", "x", "e.png", windowsPath}));
    EXPECT_EQ(view_.rowFills, 1);
    EXPECT_EQ(window.SelectedRow(), -1);
    EXPECT_EQ(view_.selectedRow, -1);
    EXPECT_TRUE(view_.previewLoads.empty());
    EXPECT_EQ(view_.pathText, "");
}

// 切り替える and ランダム設定 have nothing to change to in an empty list: they
// are greyed out while the list is empty, whatever emptied it.
TEST_F(DeskTopBMPTest, ApplyAndRandomAreEnabledOnlyWhileTheListHasAPicture) {
    const std::set<Command> greyed = {Command::ApplyPicture, Command::ChangeAtRandom};
    const std::string picture = MakeFile("a.bmp");
    WriteAlbum({picture});
    platform_.scriptedDialogs.yesNoAnswer = platform::IDYES;
    DeskTopBMP& window = Open();
    struct Step {
        const char* what;
        std::function<void()> run;
        bool empty;
    } steps[] = {
        {"opened on an album with a picture", [] {}, false},
        {"another album, empty", [&] { window.AlbumChosen(1); }, true},
        {"a picture dropped", [&] { window.FilesDropped({picture}); }, false},
        {"its row deleted", [&] { window.RowChosen(0), window.DeleteSelectedPicture(); }, true},
        {"back to the first album", [&] { window.AlbumChosen(0); }, false},
        {"cleared", [&] { window.ClearAlbum(); }, true},
        {"no album", [&] { window.AlbumChosen(-1); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        EXPECT_EQ(window.Rows().empty(), step.empty);
        EXPECT_EQ(view_.disabledCommands, step.empty ? greyed : std::set<Command>{});
    }
}

TEST_F(DeskTopBMPTest, AStoredSelectionOfNoAlbumListsTheNamesAndSelectsNothing) {
    struct Case {
        const char* settings;
        std::vector<std::string> names;
        int selected;
    } cases[] = {
        {"", {"標準"}, 0},  // no settings file
        {"[QOVA]\nGroups=標準,旅行\nSelect=1\n", {"標準", "旅行"}, 1},
        {"[QOVA]\nGroups=標準,旅行\nSelect=2\n", {"標準", "旅行"}, -1},
        {"[QOVA]\nGroups=標準,旅行\nSelect=-1\n", {"標準", "旅行"}, -1},
        {"[QOVA]\nGroups=標準,旅行\nSelect=x\n", {"標準", "旅行"}, -1},
        {"[QOVA]\nGroups=標準,旅行\nSelect=0.6\n", {"標準", "旅行"}, 1},  // rounded, as a number reads
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        std::filesystem::remove(IniFile);
        if (*c.settings) WriteSettings(c.settings);
        RecordingDeskTopBMPView view;
        DeskTopBMP window(view);
        window.Open();
        EXPECT_EQ(view.albumNames, c.names);
        EXPECT_EQ(view.selectedAlbum, c.selected);
        EXPECT_EQ(window.SelectedAlbum(), c.selected);
        EXPECT_TRUE(view.rows.empty());
    }
}

TEST_F(DeskTopBMPTest, ChoosingAnAlbumLoadsItsRowsFromTheTop) {
    WriteAlbum({"/p/a.bmp", "/p/b.bmp"}, "[旅行]\n1=/t/sea.jpg<<8/1,,\n");
    DeskTopBMP& window = Open();
    window.RowChosen(1);
    window.AlbumChosen(1);
    EXPECT_EQ(window.Rows(), (std::vector<PictureEntry>{{"/t/sea.jpg", "8/1,,"}}));
    EXPECT_EQ(view_.rows, std::vector<std::string>{"sea.jpg"});
    EXPECT_EQ(window.SelectedRow(), -1);
    // The preview and the path label stay as they were: only a row
    // selection changes them.
    EXPECT_EQ(view_.pathText, "/p/b.bmp");
    window.AlbumChosen(-1);
    EXPECT_TRUE(view_.rows.empty());
    EXPECT_TRUE(window.Rows().empty());
}

TEST_F(DeskTopBMPTest, SelectingARowPreviewsItAndShowsItsPathWhileThePreviewIsOn) {
    const std::string one = MakeFile("one.bmp"), two = MakeFile("two.png");
    WriteAlbum({one, two});
    DeskTopBMP& window = Open();
    EXPECT_TRUE(view_.previewSwitch);
    window.RowChosen(0);
    EXPECT_EQ(view_.preview, one);
    EXPECT_EQ(view_.pathText, one);

    // A picture the preview cannot show leaves the area empty, saying so,
    // never the earlier picture beside the new path.
    view_.pictureFailure = Status::Failure("broken", FailureKind::Unreadable);
    window.RowChosen(1);
    EXPECT_EQ(view_.preview, "");
    EXPECT_EQ(view_.previewNotice, "この画像は\n表示できません");
    EXPECT_EQ(view_.pathText, two);
    EXPECT_TRUE(Boxes().empty());

    // With the preview off only the path label changes.
    view_.pictureFailure = Status::Ok();
    view_.previewLoads.clear();
    window.PreviewClicked(false);
    window.RowChosen(0);
    EXPECT_TRUE(view_.previewLoads.empty());
    EXPECT_EQ(view_.pathText, one);
}

// Whatever the loader's reason, the preview says it in its place in a
// short line and the full-screen view in a box, both in Japanese; the
// loader's English reason is for the unattended change alone.
TEST_F(DeskTopBMPTest, APictureThatCannotBeShownIsNamedInJapanese) {
    struct Case {
        FailureKind kind;
        const char* notice;
        const char* reason;
    };
    const Case cases[] = {
        {FailureKind::NotTaken, "対応していない\n形式です", "対応していない形式のファイルです。"},
        {FailureKind::TooLarge, "画像が\n大きすぎます", "画像が大きすぎます。"},
        {FailureKind::Unreadable, "この画像は\n表示できません", "画像ファイルを読み込めませんでした。"},
        {FailureKind::Damaged, "画像ファイルが\n壊れています", "画像ファイルが壊れています。"},
        {FailureKind::Other, "この画像は\n表示できません", "画像ファイルを読み込めませんでした。"},
    };
    const std::string huge = MakeFile("huge.png");
    WriteAlbum({huge});
    DeskTopBMP& window = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        platform_.scriptedDialogs.shown.clear();
        view_.pictureFailure = Status::Failure("the picture claims 30000x30000 pixels", c.kind);
        window.RowChosen(0);
        EXPECT_EQ(view_.preview, "");
        EXPECT_EQ(view_.previewNotice, c.notice);
        EXPECT_EQ(view_.pathText, huge);
        EXPECT_TRUE(Boxes().empty());
        window.ShowFullScreen();
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, "この画像は表示できません。\r\n" + huge + "\r\n" + c.reason);
        EXPECT_EQ(Boxes()[0].owner, RecordingDeskTopBMPView::kHandle);
        EXPECT_EQ(Boxes()[0].style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
    // A view that learns later tells the behaviour then, to the same effect.
    view_.pictureFailure = Status::Ok();
    window.RowChosen(0);
    EXPECT_EQ(view_.preview, huge);
    window.PreviewFailed(Status::Failure("late", FailureKind::TooLarge));
    EXPECT_EQ(view_.preview, "");
    EXPECT_EQ(view_.previewNotice, "画像が\n大きすぎます");
    // With the preview off nothing is decoded, so nothing is said.
    platform_.scriptedDialogs.shown.clear();
    view_.pictureFailure = Status::Failure("broken", FailureKind::Unreadable);
    window.PreviewClicked(false);
    window.RowChosen(0);
    EXPECT_TRUE(Boxes().empty());
}

// A path read from the file that names no file (written on a system of
// another code page, or moved since): every command that would use it says
// so in Japanese, nothing is handed the path, nothing is written back.
TEST_F(DeskTopBMPTest, APathThatNamesNoFileIsSaidSoByEveryCommandThatUsesIt) {
    const std::string missing = folder_ / "写真.jpg";  // never made
    WriteSettings("[QOVA]\r\nGroups=標準\r\nSelect=0\r\n[標準]\r\n1=" + missing + "\r\n");
    const std::string original = ReadFileBytes(IniFile);
    DeskTopBMP& window = Open();
    const std::string shown = window.Rows().at(0).path;  // as the file holds it on this system
    window.RowChosen(0);
    EXPECT_TRUE(view_.previewLoads.empty());
    EXPECT_EQ(view_.previewNotice, "ファイルが\n見つかりません");
    window.ApplySelectedPicture();
    window.ShowFullScreen();
    EXPECT_TRUE(view_.fullScreen.empty());
    // The random change has applied it by the time it knows; the desktop's
    // own answer gives way to what the file system says.
    platform_.recordingDesktop.log.refusal = Status::Failure("the desktop cannot read it");
    window.ChangeAtRandom();
    ASSERT_EQ(Boxes().size(), 3u);
    const std::string why = DisplayText(shown) + "\r\n画像ファイルが見つかりません。";
    EXPECT_EQ(Boxes()[0].text, "壁紙を切り替えられませんでした。\r\n" + why);
    EXPECT_EQ(Boxes()[1].text, "この画像は表示できません。\r\n" + why);
    EXPECT_EQ(Boxes()[2].text, "壁紙を切り替えられませんでした。\r\n" + why);
    EXPECT_EQ(platform_.recordingDesktop.Wallpapers(), std::vector<std::string>{"wallpaper " + shown});
    window.CloseRequested();
    EXPECT_EQ(ReadFileBytes(IniFile), original);
}

TEST_F(DeskTopBMPTest, ThePreviewPreferenceIsReadAtOpeningAndStoredOnEachClick) {
    auto& store = platform_.memoryPreferences.values;
    const std::pair<const char*, bool> cases[] = {{nullptr, true}, {"0", false}, {"1", true}, {"2", true}, {"x", true}};
    for (const auto& [stored, shown] : cases) {
        SCOPED_TRACE(stored ? stored : "absent");
        store.clear();
        if (stored) store["Tavric/QOVA/Preview"] = stored;
        RecordingDeskTopBMPView view;
        DeskTopBMP window(view);
        window.Open();
        EXPECT_EQ(view.previewSwitch, shown);
        EXPECT_EQ(window.PreviewOn(), shown);
    }
    RecordingDeskTopBMPView view;
    DeskTopBMP window(view);
    window.Open();
    window.PreviewClicked(false);
    EXPECT_EQ(store["Tavric/QOVA/Preview"], "0");
    window.PreviewClicked(true);
    EXPECT_EQ(store["Tavric/QOVA/Preview"], "1");
    EXPECT_TRUE(view.previewLoads.empty());  // the click loads nothing
}

// The entry has one name for every copy of the program: the switch shows
// whether it starts this copy, and a close changes it only when it does or
// when the switch was turned here, so a copy in another folder leaves the
// first copy's logon change alone.
TEST_F(DeskTopBMPTest, TheStartupSwitchIsThisProgramsAndAnotherCopysEntryIsLeftAlone) {
    const std::string entry = StartupShortcutPath();
    ASSERT_FALSE(entry.empty());
    auto& process = platform::Current().process();
    const std::string self = AddBackslash(process.ExecutableFolder()) + process.ExecutableBaseName() +
                             platform::kExecutableExtension;
    // Another copy of the program, in a folder of its own.
    const std::string other = AddBackslash(Folder()) + "別のコピー" + platform::kExecutableExtension;
    const auto path = [](const std::string& utf8) {
        return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
    };
    std::filesystem::copy_file(path(self), path(other));
    auto starts = [&](const std::string& program) {
        return platform::Current().files().Exists(entry) && platform::Current().shell().LinkStarts(entry, program);
    };
    enum Entry { None, Mine, Other, Broken };
    struct Case {
        const char* label;
        Entry before;
        bool shown;
        std::vector<bool> clicks;
        Entry after;
    } cases[] = {
        {"no entry", None, false, {}, None},
        {"no entry, ticked", None, false, {true}, Mine},
        {"this program's", Mine, true, {}, Mine},
        {"this program's, cleared", Mine, true, {false}, None},
        {"another copy's", Other, false, {}, Other},
        {"another copy's, ticked and cleared", Other, false, {true, false}, Other},
        {"another copy's, taken over", Other, false, {true}, Mine},
        {"not a link", Broken, false, {}, Broken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RemoveStartupEntry();
        if (c.before == Mine || c.before == Other)
            ASSERT_TRUE(CreateShortcut(entry, c.before == Mine ? self : other, Folder(), "/start", "", 0, 0, 0));
        if (c.before == Broken) WriteFileBytes(entry, "[Desktop Entry]\n");
        const std::string bytes = platform::Current().files().Exists(entry) ? ReadFileBytes(entry) : "";
        WriteSettings("[QOVA]\nGroups=標準,旅行\nSelect=0\n");
        RecordingDeskTopBMPView view;
        DeskTopBMP window(view);
        window.Open();
        EXPECT_EQ(view.startupSwitch, c.shown);
        window.AlbumChosen(1);
        for (bool on : c.clicks) window.StartupClicked(on);
        window.CloseRequested();
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(ReadIni("QOVA", "Select", "", IniFile), "1");  // the album is stored whatever the entry
        EXPECT_EQ(starts(self), c.after == Mine);
        EXPECT_EQ(starts(other), c.after == Other);
        EXPECT_EQ(platform::Current().files().Exists(entry), c.after != None);
        if (c.after == c.before && (c.before == Other || c.before == Broken)) EXPECT_EQ(ReadFileBytes(entry), bytes);
    }
}

// Names and paths stay the bytes the file holds: a view shows them readably,
// and nothing shown is ever written back. (On Windows the file's encoding is
// the code page these bytes are in, so they are no other encoding there.)
#if !defined(_WIN32)
TEST_F(DeskTopBMPTest, NamesAndPathsInAnotherEncodingAreShownVisiblyAndKeptAsBytes) {
    const std::string travel = "\x97\xb7\x8d\x73";  // 旅行 in Shift-JIS
    const std::string path = MakeFile("\x8e\xca\x90\x5e.jpg");  // 写真.jpg in Shift-JIS
    const std::string original = "[QOVA]\r\nGroups=標準," + travel + "\r\nSelect=1\r\n[" + travel + "]\r\n1=" + path + "\r\n";
    WriteSettings(original);
    DeskTopBMP& window = Open();
    EXPECT_EQ(view_.albumNames, (std::vector<std::string>{"標準", "\\x97\\xB7\\x8Ds"}));
    EXPECT_EQ(window.Rows(), (std::vector<PictureEntry>{{path, ""}}));
    EXPECT_EQ(view_.rows, std::vector<std::string>{"\\x8E\xCA\x90^.jpg"});  // C2..DF 80..BF is UTF-8
    window.RowChosen(0);
    EXPECT_EQ(view_.preview, path);  // the real name, not its display form
    EXPECT_EQ(view_.pathText, Folder() + "/\\x8E\xCA\x90^.jpg");

    // The editor closed without changes writes back exactly what it read.
    view_.inAlbumEditor = [](GroupEdit& editor, RecordingGroupEditView&) { editor.ClosePressed(); };
    window.EditAlbumList();
    EXPECT_EQ(SettingsText(), original);
    EXPECT_EQ(window.Rows(), (std::vector<PictureEntry>{{path, ""}}));

    window.ApplySelectedPicture();
    window.RowChosen(0);
    window.ApplySelectedPicture();
    EXPECT_EQ(platform_.recordingDesktop.Wallpapers(), std::vector<std::string>{"wallpaper " + path});
}
#endif

TEST_F(DeskTopBMPTest, AddAppendsTheChosenFilesInOrderAndStoresThem) {
    std::vector<std::vector<std::string>> cases = {{"one.png"}, {"b.jpg", "a.bmp", "c.png"}};
    // On Linux "|" and "\\" are ordinary characters of a name: such a file is
    // one row, listed under its whole name, as a drop lists it.
    if (platform::kPathSeparator == '/') {
        cases.push_back({"a|b.jpg"});
        cases.push_back({"ok.bmp", "a|b.jpg", "back\\slash.png"});
    }
    for (const auto& names : cases) {
        SCOPED_TRACE(JoinAll(names, " "));
        WriteAlbum({"/p/old.bmp"});
        RecordingDeskTopBMPView view;
        DeskTopBMP window(view);
        window.Open();
        std::vector<PictureEntry> expected = {{"/p/old.bmp", ""}};
        for (const std::string& name : names) expected.push_back({folder_ / name, ""});
        ChooseInFileDialog(names);
        window.AddPictures();
        const platform::OpenFileName& asked = platform_.scriptedDialogs.fileRequests.back();
        EXPECT_EQ(asked.hwndOwner, RecordingDeskTopBMPView::kHandle);
        EXPECT_TRUE(asked.Flags & platform::OFN_ALLOWMULTISELECT);
        EXPECT_EQ(window.Rows(), expected);
        std::vector<std::string> shown = {"old.bmp"};
        shown.insert(shown.end(), names.begin(), names.end());
        EXPECT_EQ(view.rows, shown);
        EXPECT_EQ(Stored(), expected);
    }
}

// The first filter and a drop take every picture the wallpaper takes;
// WebP on both systems, HEIC and AVIF where the system reads them.
TEST_F(DeskTopBMPTest, AddingAndDroppingOfferEveryPictureTheWallpaperTakes) {
    WriteAlbum({});
    DeskTopBMP& window = Open();
    window.AddPictures();
    ASSERT_EQ(platform_.scriptedDialogs.fileRequests.size(), 1u);
#if defined(_WIN32)
    const std::string pictures = "*.bmp;*.jpg;*.jpeg;*.gif;*.png;*.webp";
#else
    const std::string pictures = "*.bmp;*.jpg;*.jpeg;*.gif;*.png;*.webp;*.heic;*.heif;*.avif";
#endif
    using namespace std::string_literals;
    EXPECT_EQ(platform_.scriptedDialogs.fileRequests[0].lpstrFilter,
              "画像ファイル\0"s + pictures + "\0ビットマップ\0*.bmp\0JPEG\0*.jpg;*.jpeg\0すべてのファイル\0*.*\0"s);
    const std::string webp = MakeFile("phone.WEBP");
    window.FilesDropped({webp});
    EXPECT_EQ(Stored(), (std::vector<PictureEntry>{{webp, ""}}));
}

TEST_F(DeskTopBMPTest, CancellingTheAddDialogChangesNothing) {
    WriteAlbum({"/p/old.bmp"}, "[旅行]\n1=/p/gap.bmp\n3=/p/after-gap.bmp\n");
    const std::string before = SettingsText();
    DeskTopBMP& window = Open();
    window.AddPictures();
    EXPECT_EQ(platform_.scriptedDialogs.fileRequests.size(), 1u);
    EXPECT_EQ(view_.rows.size(), 1u);
    EXPECT_EQ(SettingsText(), before);
}

TEST_F(DeskTopBMPTest, DropAddsOnlyExistingOrdinaryFilesOfThePictureExtensionsAndStores) {
    // Keys after a gap are not part of the album; a store drops them.
    WriteSettings("[QOVA]\nGroups=標準\nSelect=0\n[標準]\n1=/p/a.bmp\n3=/p/after-gap.bmp\n");
    const std::string bitmap = MakeFile("A.BMP");
    const std::string mixedCase = MakeFile("x.Png");
    std::filesystem::create_directory(folder_ / "folder.bmp");
    DeskTopBMP& window = Open();
    const std::string gif = MakeFile("b.gif"), jpeg = MakeFile("c.JPEG");
    window.FilesDropped({bitmap, folder_ / "folder.bmp", gif, jpeg, MakeFile("d.tif"), MakeFile(".hidden.png"),
                         folder_ / "missing.png", mixedCase});
    const std::vector<PictureEntry> expected = {{"/p/a.bmp", ""}, {bitmap, ""}, {gif, ""}, {jpeg, ""}, {mixedCase, ""}};
    EXPECT_EQ(window.Rows(), expected);
    EXPECT_EQ(view_.rows, (std::vector<std::string>{"a.bmp", "A.BMP", "b.gif", "c.JPEG", "x.Png"}));
    EXPECT_EQ(Stored(), expected);
    EXPECT_EQ(SettingsText().find("after-gap"), std::string::npos);

    // Nothing droppable: the album is stored all the same.
    WriteSettings("[QOVA]\nGroups=標準\nSelect=0\n[標準]\n1=/p/a.bmp\n2=/p/b.bmp\n4=/p/d.bmp\n");
    RecordingDeskTopBMPView view;
    DeskTopBMP other(view);
    other.Open();
    other.FilesDropped({MakeFile("only.tif")});
    EXPECT_EQ(ReadIni("標準", "4", "@", IniFile), "@");
    EXPECT_EQ(ReadIni("標準", "2", "@", IniFile), "/p/b.bmp");
}

TEST_F(DeskTopBMPTest, DragFeedbackOffersCopyForFileListsOnly) {
    EXPECT_TRUE(DeskTopBMP::AcceptsDrag(true));
    EXPECT_FALSE(DeskTopBMP::AcceptsDrag(false));
}

// No Windows file name holds "<".
#if !defined(_WIN32)
TEST_F(DeskTopBMPTest, APictureTheSettingsFileCannotHoldIsLeftOutAndNamed) {
    WriteAlbum({});
    const std::string good = MakeFile("good.png");
    const std::string cut = MakeFile("a<<b.png");
    DeskTopBMP& window = Open();
    window.FilesDropped({cut, good});
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].text.find("a<<b.png"), std::string::npos);
    EXPECT_EQ(Boxes()[0].style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    EXPECT_EQ(Boxes()[0].owner, RecordingDeskTopBMPView::kHandle);
    const std::vector<PictureEntry> expected = {{good, ""}};
    EXPECT_EQ(window.Rows(), expected);
    EXPECT_EQ(Stored(), expected);  // the album still stores
}
#endif

TEST_F(DeskTopBMPTest, DeleteRemovesTheSelectedRowAndStoresTheRest) {
    WriteAlbum({"/p/one.bmp", "/p/two.jpg<<12/24,,", "/p/three.png<<,9-17,"});
    DeskTopBMP& window = Open();
    window.RowChosen(1);
    window.DeleteSelectedPicture();
    const std::vector<PictureEntry> expected = {{"/p/one.bmp", ""}, {"/p/three.png", ",9-17,"}};
    EXPECT_EQ(window.Rows(), expected);
    EXPECT_EQ(view_.rows, (std::vector<std::string>{"one.bmp", "three.png"}));
    EXPECT_EQ(window.SelectedRow(), -1);
    EXPECT_EQ(view_.selectedRow, -1);
    EXPECT_EQ(view_.pathText, "/p/two.jpg");  // still the deleted picture
    EXPECT_TRUE(view_.listFocused);
    EXPECT_EQ(Stored(), expected);
    EXPECT_EQ(ReadIni("標準", "3", "@", IniFile), "@");

    // Without a selection nothing goes, and the album is stored as it is.
    window.DeleteSelectedPicture();
    EXPECT_EQ(Stored(), expected);
}

TEST_F(DeskTopBMPTest, ClearAsksFirstAndYesRemovesTheAlbumSection) {
    for (int answer : {platform::IDNO, platform::IDYES}) {
        SCOPED_TRACE(answer);
        WriteAlbum({"/p/one.bmp", "/p/two.jpg"});
        const std::string before = SettingsText();
        platform_.scriptedDialogs.shown.clear();
        platform_.scriptedDialogs.yesNoAnswer = answer;
        RecordingDeskTopBMPView view;
        DeskTopBMP window(view);
        window.Open();
        window.ClearAlbum();
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, "一覧がすべて消されてしまいます。\r\nよろしいですか？");
        EXPECT_EQ(Boxes()[0].caption, "クリア");
        EXPECT_EQ(Boxes()[0].style, platform::MB_YESNO | platform::MB_ICONQUESTION);
        if (answer == platform::IDYES) {
            EXPECT_TRUE(window.Rows().empty());
            EXPECT_TRUE(view.rows.empty());
            EXPECT_EQ(SettingsText().find("[標準]"), std::string::npos);
            EXPECT_EQ(ReadIni("QOVA", "Groups", "", IniFile), "標準,旅行");
        } else {
            EXPECT_EQ(window.Rows().size(), 2u);
            EXPECT_EQ(SettingsText(), before);
        }
    }
}

TEST_F(DeskTopBMPTest, SwitchAppliesTheSelectedPictureByItsExtension) {
    const std::string one = MakeFile("one.bmp"), two = MakeFile("two.Png"), four = MakeFile("four.JPEG");
    WriteAlbum({one, two, MakeFile("notes.txt"), four});
    DeskTopBMP& window = Open();
    auto& calls = platform_.recordingDesktop.log.calls;
    window.ApplySelectedPicture();  // nothing selected
    EXPECT_TRUE(calls.empty());
    const std::pair<int, std::vector<std::string>> cases[] = {
        {0, {"bitmap " + one}}, {1, {"wallpaper " + two}}, {2, {}}, {3, {"wallpaper " + four}}};
    for (const auto& [row, expected] : cases) {
        SCOPED_TRACE(row);
        window.RowChosen(row);
        window.ApplySelectedPicture();
        EXPECT_EQ(platform_.recordingDesktop.Wallpapers(), expected);
        calls.clear();
    }
}

// One box says why, in Japanese, whatever the applier's reason; the English
// one-line reason stays for the unattended change.
TEST_F(DeskTopBMPTest, AWallpaperThatCannotBeSetIsNamedInOneBoxBySwitchAndRandomChange) {
    const std::string picture = MakeFile("sea.jpg"), notes = MakeFile("notes.txt");
    struct Case {
        std::string path;
        Status refusal;
        const char* reason;
    };
    const Case cases[] = {
        {notes, Status::Ok(), "対応していない形式のファイルです。"},
        {picture,
         Status::Failure("LXDE's desktop is not running (no pcmanfm --desktop)", FailureKind::DesktopNotRunning),
         "デスクトップが動いていないため、壁紙を設定できません。"},
        {picture, Status::Failure("swaybg failed (exit status 1)"), "デスクトップが壁紙の変更を受け付けませんでした。"},
        {picture, Status::Failure("the picture claims 30000x30000 pixels", FailureKind::TooLarge),
         "画像が大きすぎます。"},
        {picture, Status::Failure("not a JPEG, PNG, GIF or BMP picture", FailureKind::NotTaken),
         "対応していない形式のファイルです。"},
        {picture, Status::Failure("the picture could not be read", FailureKind::Unreadable),
         "画像ファイルを読み込めませんでした。"},
        {picture, Status::Failure("Premature end of JPEG file", FailureKind::Damaged), "画像ファイルが壊れています。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        WriteAlbum({c.path});
        DeskTopBMP& window = Open();
        platform_.recordingDesktop.log.refusal = c.refusal;
        platform_.scriptedDialogs.shown.clear();
        window.RowChosen(0);
        window.ApplySelectedPicture();
        window.ChangeAtRandom();
        ASSERT_EQ(Boxes().size(), 2u);
        for (const ShownBox& box : Boxes()) {
            EXPECT_EQ(box.text, "壁紙を切り替えられませんでした。\r\n" + c.path + "\r\n" + c.reason);
            EXPECT_EQ(box.owner, RecordingDeskTopBMPView::kHandle);
            EXPECT_EQ(box.style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        }
    }
    // A wallpaper set says nothing.
    platform_.recordingDesktop.log.refusal = Status::Ok();
    platform_.scriptedDialogs.shown.clear();
    window_.ApplySelectedPicture();
    window_.ChangeAtRandom();
    EXPECT_TRUE(Boxes().empty());
}

// The Active Desktop question of 切り替える and ランダム設定 is the window's
// own box, so the window waits for the answer.
TEST_F(DeskTopBMPTest, TheActiveDesktopQuestionIsAskedInTheWindowsOwnBox) {
    const std::string picture = MakeFile("sea.jpg");
    WriteAlbum({picture});
    DeskTopBMP& window = Open();
    platform_.recordingDesktop.log.enableComponents = 0;
    platform_.scriptedDialogs.yesNoAnswer = platform::IDNO;
    window.RowChosen(0);
    window.ApplySelectedPicture();
    window.ChangeAtRandom();
    ASSERT_EQ(Boxes().size(), 2u);
    for (const ShownBox& box : Boxes()) {
        EXPECT_EQ(box.text, "ActiveDesktopが有効になっていません。\r\n有効にしますか？");
        EXPECT_EQ(box.owner, RecordingDeskTopBMPView::kHandle);
        EXPECT_EQ(box.style, platform::MB_YESNO | platform::MB_ICONQUESTION);
    }
    EXPECT_EQ(platform_.recordingDesktop.Wallpapers(), (std::vector<std::string>(2, "wallpaper " + picture)));
}

TEST_F(DeskTopBMPTest, RandomChangeStoresTheStateFirstAndSelectsTheAppliedRow) {
    // The first picture is never eligible (30 February), so the applied
    // picture's row (1) differs from its place among the eligible ones (0).
    const std::string eligible = MakeFile("eligible.bmp");
    WriteSettings("[QOVA]\nGroups=標準,旅行\nSelect=1\n[標準]\n1=/p/never.bmp<<2/30,,\n2=" + eligible +
                  "\n[旅行]\n1=/p/never.bmp<<2/30,,\n");
    DeskTopBMP& window = Open();
    window.ChangeAtRandom();
    EXPECT_TRUE(platform_.recordingDesktop.Wallpapers().empty());
    EXPECT_EQ(window.SelectedRow(), -1);

    window.AlbumChosen(0);
    window.ChangeAtRandom();
    EXPECT_EQ(ReadIni("QOVA", "Select", "", IniFile), "0");
    EXPECT_EQ(platform_.recordingDesktop.Wallpapers(), std::vector<std::string>{"bitmap " + eligible});
    EXPECT_EQ(window.SelectedRow(), 1);
    EXPECT_EQ(view_.selectedRow, 1);
    EXPECT_EQ(view_.preview, eligible);
    EXPECT_EQ(view_.pathText, eligible);
    // Nothing eligible is no failure: nothing is said.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DeskTopBMPTest, ScheduleCommandStoresWhatTheDialogReturns) {
    WriteAlbum({"/p/one.bmp<<12/24,,", "/p/two.bmp"});
    DeskTopBMP& window = Open();
    window.RowChosen(0);

    view_.inScheduleDialog = [](PicSet& dialog, RecordingPicSetView& shown) {
        EXPECT_TRUE(shown.switches[0]);
        EXPECT_EQ(shown.texts[0], "12");
        dialog.SwitchClicked(1, true);
        dialog.TextEdited(2, "9");
        dialog.TextEdited(3, "17");
        dialog.OkPressed();
        EXPECT_TRUE(shown.closed);
    };
    window.EditSchedule();
    EXPECT_EQ(ReadIni("標準", "1", "", IniFile), "/p/one.bmp<<12/24,9-17,");

    // Cancelled: unchanged. Confirmed with every part off: no schedule.
    view_.inScheduleDialog = [](PicSet& dialog, RecordingPicSetView&) {
        dialog.SwitchClicked(0, false);
        dialog.CancelPressed();
    };
    window.EditSchedule();
    EXPECT_EQ(ReadIni("標準", "1", "", IniFile), "/p/one.bmp<<12/24,9-17,");

    view_.inScheduleDialog = [](PicSet& dialog, RecordingPicSetView&) {
        dialog.SwitchClicked(0, false);
        dialog.SwitchClicked(1, false);
        dialog.OkPressed();
    };
    window.EditSchedule();
    EXPECT_EQ(ReadIni("標準", "1", "", IniFile), "/p/one.bmp");
    EXPECT_EQ(window.Rows()[0].schedule, "");
    EXPECT_EQ(view_.scheduleDialogs, 3);
}

TEST_F(DeskTopBMPTest, ScheduleCommandWithoutSelectionOpensEmptyAndChangesNoRow) {
    WriteAlbum({"/p/one.bmp<<12/24,,"}, "[旅行]\n1=/p/gap.bmp\n3=/p/after-gap.bmp\n");
    DeskTopBMP& window = Open();
    view_.inScheduleDialog = [](PicSet& dialog, RecordingPicSetView& shown) {
        EXPECT_FALSE(shown.switches[0]);
        dialog.SwitchClicked(1, true);
        dialog.TextEdited(3, "5");
        dialog.OkPressed();
    };
    window.EditSchedule();
    EXPECT_EQ(Stored(), (std::vector<PictureEntry>{{"/p/one.bmp", "12/24,,"}}));
}

TEST_F(DeskTopBMPTest, AlbumEditorRefillsTheSelectorAndKeepsItConsistent) {
    WriteSettings("[QOVA]\nGroups=標準,旅行,花\nSelect=2\n[標準]\n1=/p/std.bmp\n[花]\n1=/p/flower.bmp\n");
    DeskTopBMP& window = Open();
    ASSERT_EQ(window.SelectedAlbum(), 2);

    // Removing the stored album: the first album is then selected and loaded.
    view_.inAlbumEditor = [](GroupEdit& editor, RecordingGroupEditView&) {
        editor.RowChosen(2);
        editor.RemovePressed();
        editor.ClosePressed();
    };
    window.EditAlbumList();
    EXPECT_EQ(view_.albumNames, (std::vector<std::string>{"標準", "旅行"}));
    EXPECT_EQ(view_.selectedAlbum, 0);
    EXPECT_EQ(window.Rows(), (std::vector<PictureEntry>{{"/p/std.bmp", ""}}));
    EXPECT_EQ(ReadIni("花", "1", "", IniFile), "/p/flower.bmp");  // the section stays

    // The close box stores nothing; the stored selection is applied again.
    WriteSelectedIndex(1, IniFile);
    view_.inAlbumEditor = [](GroupEdit& editor, RecordingGroupEditView&) { editor.CloseBoxPressed(); };
    window.EditAlbumList();
    EXPECT_EQ(ReadIni("QOVA", "Groups", "", IniFile), "標準,旅行");
    EXPECT_EQ(view_.selectedAlbum, 1);
    EXPECT_TRUE(window.Rows().empty());

    // A stored selection of no album gives the first album afterwards.
    WriteSelectedIndex(-1, IniFile);
    window.EditAlbumList();
    EXPECT_EQ(view_.selectedAlbum, 0);
    EXPECT_EQ(window.Rows(), (std::vector<PictureEntry>{{"/p/std.bmp", ""}}));
}

TEST_F(DeskTopBMPTest, StoringCommandsWriteNothingWhileNoAlbumIsSelected) {
    WriteSettings("[QOVA]\nGroups=標準\nSelect=5\n[標準]\n1=/p/a.bmp\n");
    const std::string before = SettingsText();
    DeskTopBMP& window = Open();
    ASSERT_EQ(window.SelectedAlbum(), -1);
    window.FilesDropped({MakeFile("new.bmp")});
    window.DeleteSelectedPicture();
    window.EditSchedule();
    EXPECT_EQ(SettingsText(), before);
    EXPECT_EQ(SettingsText().find("[]"), std::string::npos);
}

TEST_F(DeskTopBMPTest, AddingOrDroppingWithNoAlbumSelectedIsRefusedWithAReason) {
    WriteSettings("[QOVA]\nGroups=標準\nSelect=5\n[標準]\n1=/p/a.bmp\n");
    const std::string before = SettingsText();
    DeskTopBMP& window = Open();
    ASSERT_EQ(window.SelectedAlbum(), -1);
    ChooseInFileDialog({"chosen.png"});
    window.AddPictures();
    window.FilesDropped({MakeFile("dropped.bmp")});
    // Neither the file dialog nor a row: the user is told to choose an album.
    EXPECT_TRUE(platform_.scriptedDialogs.fileRequests.empty());
    EXPECT_TRUE(window.Rows().empty());
    EXPECT_TRUE(view_.rows.empty());
    ASSERT_EQ(Boxes().size(), 2u);
    for (const ShownBox& box : Boxes()) {
        EXPECT_NE(box.text.find("アルバムを選んでから"), std::string::npos);
        EXPECT_EQ(box.style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        EXPECT_EQ(box.owner, RecordingDeskTopBMPView::kHandle);
    }
    EXPECT_EQ(SettingsText(), before);

    // Once an album is chosen the same drop is taken and stored.
    window.AlbumChosen(0);
    const std::string dropped = Folder() + "/dropped.bmp";
    window.FilesDropped({dropped});
    EXPECT_EQ(Stored(), (std::vector<PictureEntry>{{"/p/a.bmp", ""}, {dropped, ""}}));
}

TEST_F(DeskTopBMPTest, AFailedStoreIsShownAndTheRowsStay) {
    // An album named like the general section cannot be stored.
    WriteSettings("[QOVA]\nGroups=標準,qova\nSelect=1\n");
    const std::string before = SettingsText();
    DeskTopBMP& window = Open();
    window.FilesDropped({MakeFile("new.bmp")});
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "ひなたまど");
    EXPECT_EQ(Boxes()[0].style, platform::MB_ICONEXCLAMATION);
    EXPECT_EQ(Boxes()[0].text.rfind("設定ファイルに保存できませんでした。", 0), 0u);
    EXPECT_EQ(view_.rows.size(), 1u);
    EXPECT_EQ(SettingsText(), before);
}

TEST_F(DeskTopBMPTest, EndStoresNothingWhileClosingStoresTheState) {
    WriteSettings("[QOVA]\nGroups=標準,旅行\nSelect=0\n");
    const std::string entry = StartupShortcutPath();
    ASSERT_FALSE(entry.empty());
    DeskTopBMP& window = Open();
    window.AlbumChosen(1);
    window.StartupClicked(true);
    window.EndProgram();
    EXPECT_EQ(view_.ends, 1);
    EXPECT_EQ(ReadIni("QOVA", "Select", "", IniFile), "0");
    EXPECT_FALSE(platform::Current().files().Exists(entry));

    // What reaches the window after 終了 stores nothing either: a close the
    // toolkit had already read, the session's request to save.
    window.Run(Command::CloseWindow);
    window.SessionEnding();
    EXPECT_EQ(ReadIni("QOVA", "Select", "", IniFile), "0");
    EXPECT_FALSE(platform::Current().files().Exists(entry));

    RecordingDeskTopBMPView closing;
    DeskTopBMP closed(closing);
    closed.Open();
    closed.AlbumChosen(1);
    closed.StartupClicked(true);
    closed.CloseRequested();
    EXPECT_EQ(ReadIni("QOVA", "Select", "", IniFile), "1");
    EXPECT_TRUE(platform::Current().files().Exists(entry));

    RecordingDeskTopBMPView view;
    DeskTopBMP again(view);
    again.Open();
    EXPECT_TRUE(view.startupSwitch);
    again.StartupClicked(false);
    again.CloseRequested();
    EXPECT_FALSE(platform::Current().files().Exists(entry));
}

// With the start-up switch on, a close whose timed change could not be
// scheduled says so in one box, naming why; the line on standard error is
// no one's to read in a window's session.
TEST_F(DeskTopBMPTest, ACloseThatCannotScheduleTheTimedChangeSaysWhyInOneBox) {
    const std::string entry = StartupShortcutPath();
    ASSERT_FALSE(entry.empty());
    RecordingTimedRuns& timed = platform_.recordingTimedRuns;
    struct Case {
        const char* what;
        bool startup;
        bool fails;
        FailureKind kind;
        const char* reason;  // "" for no box
    } cases[] = {
        {"scheduled", true, false, FailureKind::Other, ""},
        {"no user manager", true, true, FailureKind::NoScheduler, texts::kNoScheduler},
        {"refused", true, true, FailureKind::Other, texts::kSchedulerRefused},
        {"switch off: nothing to schedule", false, true, FailureKind::NoScheduler, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSettings("[QOVA]\nGroups=標準\nSelect=0\n");
        platform_.scriptedDialogs.shown.clear();
        timed.scheduleFails = c.fails;
        timed.scheduleFailureKind = c.kind;
        RecordingDeskTopBMPView view;
        DeskTopBMP window(view);
        window.Open();
        window.StartupClicked(c.startup);
        window.Run(Command::CloseWindow);
        EXPECT_EQ(platform::Current().files().Exists(entry), c.startup);
        if (!*c.reason) {
            EXPECT_TRUE(Boxes().empty());
            continue;
        }
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].caption, "ひなたまど");
        EXPECT_EQ(Boxes()[0].style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        EXPECT_EQ(Boxes()[0].text, std::string(texts::kFollowNotScheduled) + c.reason + texts::kLogonChangeOnly);
    }

    // The end of the session stores the same and holds it with no box.
    WriteSettings("[QOVA]\nGroups=標準,旅行\nSelect=0\n");
    std::filesystem::remove(entry);
    platform_.scriptedDialogs.shown.clear();
    timed.scheduleFails = true;
    timed.scheduleFailureKind = FailureKind::NoScheduler;
    RecordingDeskTopBMPView view;
    DeskTopBMP window(view);
    window.Open();
    window.AlbumChosen(1);
    window.StartupClicked(true);
    window.SessionEnding();
    EXPECT_EQ(ReadIni("QOVA", "Select", "", IniFile), "1");
    EXPECT_TRUE(platform::Current().files().Exists(entry));
    EXPECT_TRUE(Boxes().empty());
}

// The monitors switch shows the stored key and is stored on close, and
// before ランダム設定, which then follows it; a file that never had the key
// gets none while the box stays clear.
TEST_F(DeskTopBMPTest, TheMonitorsSwitchShowsTheKeyAndIsStoredOnCloseAndBeforeARandomChange) {
    const struct {
        const char* label;
        const char* key;  // the line in the file, "" for none
        bool shown;
        std::vector<bool> clicks;
        const char* stored;  // the key's value after the close, "" for none
    } cases[] = {
        {"no key", "", false, {}, ""},
        {"no key, ticked", "", false, {true}, "1"},
        {"no key, ticked and cleared", "", false, {true, false}, ""},
        {"on", "Monitors=1\n", true, {}, "1"},
        {"on, cleared", "Monitors=1\n", true, {false}, "0"},
        {"another value", "Monitors=2\n", false, {}, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WriteSettings(std::string("[QOVA]\nGroups=標準\nSelect=0\n") + c.key);
        RecordingDeskTopBMPView view;
        DeskTopBMP window(view);
        window.Open();
        EXPECT_EQ(view.monitorsSwitch, c.shown);
        for (bool on : c.clicks) window.Run(Command::SwitchMonitors, {.on = on});
        EXPECT_EQ(window.MonitorsWanted(), c.clicks.empty() ? c.shown : c.clicks.back());
        window.CloseRequested();
        EXPECT_EQ(ReadIni("QOVA", "Monitors", "", IniFile), c.stored);
        EXPECT_TRUE(Boxes().empty());
    }
    // ランダム設定 stores the switch first, so its change has a picture a monitor.
    const std::string wide = MakeFile("wide.png"), other = MakeFile("other.png");
    WriteAlbum({wide, other});
    platform_.recordingDesktop.log.monitors = {{"A", {0, 0, 1920, 1080}}, {"B", {1920, 0, 3840, 1080}}};
    DeskTopBMP& window = Open();
    window.Run(Command::SwitchMonitors, {.on = true});
    window.Run(Command::ChangeAtRandom);
    EXPECT_EQ(ReadIni("QOVA", "Monitors", "", IniFile), "1");
    const std::vector<std::string> wallpapers = platform_.recordingDesktop.Wallpapers();
    ASSERT_EQ(wallpapers.size(), 2u);
    EXPECT_NE(wallpapers[0].substr(10), wallpapers[1].substr(10));
    // The first monitor's picture is the row pointed at.
    EXPECT_EQ(wallpapers[0], "monitor A " + window.SelectedPath());
}

TEST_F(DeskTopBMPTest, ThePreviewClickShowsTheSelectedPictureOverTheDesktopsColour) {
    const std::string picture = MakeFile("view.png");
    WriteAlbum({picture});
    DeskTopBMP& window = Open();
    window.ShowFullScreen();
    platform_.recordingDesktop.log.backgroundColour = "#123456";
    window.RowChosen(0);
    window.ShowFullScreen();
    platform_.recordingDesktop.log.backgroundColour = "rgb(1,2,3)";
    window.ShowFullScreen();
    EXPECT_EQ(view_.fullScreen, (std::vector<std::pair<std::string, std::string>>{
                                    {"", "#000000"}, {picture, "#123456"}, {picture, "#000000"}}));
}

}  // namespace
}  // namespace hinatamado::testing
