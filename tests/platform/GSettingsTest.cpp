// The GNOME family, Cinnamon and MATE keep the wallpaper in GSettings. These
// tests use GLib's real keyfile backend in a private configuration folder and
// read back the file GLib wrote.
#include <gio/gio.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "HostileNames.h"
#include "tests/support/FileBytes.h"
#include "tests/support/SmallPicture.h"
#include "tests/support/TemporaryFolder.h"
#include "platform/NativeFacilities.h"
#include "platform/freedesktop/wallpaper/WallpaperRoutes.h"

namespace hinatamado::platform::freedesktop {
namespace {

using hinatamado::testing::DangerousName;
using hinatamado::testing::TemporaryFolder;
using hinatamado::testing::SmallPng;
using hinatamado::testing::WriteFileBytes;

// GLib picks its settings backend once per process, so the sandbox is in
// place before any test runs.
class SettingsSandbox : public ::testing::Environment {
public:
    // Runs before the first test, and the order inside matters: the folder has to exist before its
    // path goes into the environment, and the environment has to be set before anything asks GLib
    // for a schema or a settings object.
    void SetUp() override {
        folder = std::make_unique<TemporaryFolder>("hinatamado-gsettings");
        // The desktops' own schemas, as installed.
        unsetenv("GSETTINGS_SCHEMA_DIR");
        // This backend keeps a plain file under the user's configuration folder, which is what
        // lets StoredText look at the disk and not at a value cached in the process.
        setenv("GSETTINGS_BACKEND", "keyfile", 1);
        setenv("HOME", folder->path().c_str(), 1);
        // StoredText builds its file name from the same "config" folder, so the two must change
        // together. GLib remembers the configuration folder once asked, so a single test cannot
        // move it later.
        setenv("XDG_CONFIG_HOME", (*folder / "config").c_str(), 1);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK"}) unsetenv(name);
    }
    void TearDown() override { folder.reset(); }

    // Static, so that StoredText and the fixture can reach it without the environment object. It
    // is null until SetUp and again after TearDown, so it must not be used during static
    // initialisation.
    static inline std::unique_ptr<TemporaryFolder> folder;
};
// Registered while statics are initialised, before the tests are run. GoogleTest owns the
// environment and deletes it, so nothing here may.
const auto* const sandbox = ::testing::AddGlobalTestEnvironment(new SettingsSandbox);

// What the keyfile backend stored on disk for `key` of the settings at
// `settingsPath`; "" when nothing is stored.
std::string StoredText(const std::string& settingsPath, const char* key) {
    std::string file = *SettingsSandbox::folder / "config/glib-2.0/settings/keyfile";
    GKeyFile* keyfile = g_key_file_new();
    std::string value;
    std::string group = settingsPath.substr(1, settingsPath.size() - 2);  // "/a/b/" is stored as group "a/b"
    if (g_key_file_load_from_file(keyfile, file.c_str(), G_KEY_FILE_NONE, nullptr)) {
        // The raw value is wanted: the backend stores GVariant text, quotes included, such as
        // 'zoom'. Parsing it below takes off the quotes and GVariant's own escapes, which
        // g_key_file_get_string would have interpreted by key file rules. Text that is not a
        // GVariant string gives "", like a missing key.
        if (char* stored = g_key_file_get_value(keyfile, group.c_str(), key, nullptr)) {
            if (GVariant* text = g_variant_parse(G_VARIANT_TYPE_STRING, stored, nullptr, nullptr, nullptr)) {
                value = g_variant_get_string(text, nullptr);
                g_variant_unref(text);
            }
            g_free(stored);
        }
    }
    g_key_file_free(keyfile);
    return value;
}

// Undoes the percent-encoding exactly once, so "%2520" comes back as "%20" and not as a blank.
// Anything that is not a valid file URI, the empty string included, gives "".
std::string FilenameOfUri(const std::string& uri) {
    char* name = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
    std::string text = name ? name : "";
    g_free(name);
    return text;
}

// TRUE searches the parent schema sources too. Asking here first matters because g_settings_new
// ends the whole process when a schema is not installed.
bool SchemaHasKey(const char* schemaId, const char* key) {
    GSettingsSchema* schema = g_settings_schema_source_lookup(g_settings_schema_source_get_default(), schemaId, TRUE);
    bool has = schema && g_settings_schema_has_key(schema, key);
    if (schema) g_settings_schema_unref(schema);
    return has;
}

// The folder and the stored settings outlive each test, so values written by one test are still
// there in the next. A test has to store what it later compares.
class GSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        witness_ = *SettingsSandbox::folder / "executed";
        std::string pictures = *SettingsSandbox::folder / DangerousName(witness_);
        std::filesystem::create_directories(pictures);
        picture_ = pictures + "/夏 ; $HOME %20.png";
        // GSettings keeps only the name; the program decodes the picture first.
        WriteFileBytes(picture_, SmallPng());
    }

    // The status judged is that of ApplyChanges. The desktop is created anew on each call, so a
    // test must set XDG_CURRENT_DESKTOP before calling.
    Status ApplyThroughActiveDesktop(const std::string& path) {
        Status status;
        auto active = CreateNativeDesktop()->CreateActiveDesktop(status);
        active->SetWallpaper(path, 0);
        return active->ApplyChanges(AD_APPLY_ALL);
    }

    std::string witness_, picture_;
};

TEST_F(GSettingsTest, GnomeFamilyStoresThePictureAsAFileUri) {
    const bool hasDark = SchemaHasKey("org.gnome.desktop.background", "picture-uri-dark");
    for (const char* desktop : {"GNOME", "Budgie:GNOME", "pantheon"}) {
        SCOPED_TRACE(desktop);
        setenv("XDG_CURRENT_DESKTOP", desktop, 1);
        // A name of its own for each desktop: were it the same, the URI left by the round before
        // would satisfy the checks even if nothing had been stored.
        std::string picture = picture_ + "." + desktop + ".png";
        WriteFileBytes(picture, SmallPng());
        Status status = ApplyThroughActiveDesktop(picture);
        ASSERT_TRUE(status.ok()) << status.message();

        std::string uri = StoredText("/org/gnome/desktop/background/", "picture-uri");
        EXPECT_EQ(uri.rfind("file:///", 0), 0u) << uri;
        EXPECT_EQ(FilenameOfUri(uri), picture);
        // Percent-encoded: no blank, quote, line break or raw UTF-8 byte left.
        for (unsigned char c : uri) EXPECT_TRUE(c > ' ' && c < 0x7f && c != '"') << uri;
        // The file's own name has 夏, not this character, so its presence shows that the folder
        // part of the path is encoded as well.
        EXPECT_NE(uri.find("%E5%86%99"), std::string::npos) << uri;  // 写
        EXPECT_NE(uri.find("%2520"), std::string::npos) << uri;      // a literal "%20" stays literal
        // GNOME reads the second key in its dark style, which would go on showing the old picture
        // if only the first were set.
        if (hasDark) EXPECT_EQ(StoredText("/org/gnome/desktop/background/", "picture-uri-dark"), uri);
    }
    EXPECT_FALSE(std::filesystem::exists(witness_));
}

// With "none" GNOME draws no picture at all, so a newly set one would stay unseen; it becomes
// "zoom". A choice that does show the picture, here "centered", is the user's and is kept.
TEST_F(GSettingsTest, HiddenPictureIsMadeVisibleOtherwiseOptionsStay) {
    setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
    GSettings* settings = g_settings_new("org.gnome.desktop.background");
    struct OptionCase {
        const char* before;
        const char* after;
    };
    for (OptionCase c : {OptionCase{"none", "zoom"}, OptionCase{"centered", "centered"}}) {
        g_settings_set_string(settings, "picture-options", c.before);
        // GSettings handles writes asynchronously; this completes them before the code under test
        // looks at the option.
        g_settings_sync();
        ASSERT_TRUE(CreateNativeDesktop()->SetWallpaperBitmap(picture_).ok());
        EXPECT_EQ(StoredText("/org/gnome/desktop/background/", "picture-options"), c.after);
    }
    g_object_unref(settings);
}

// The two colours differ so that the answer tells which schema was read. Both are still stored at
// the last check, where no desktop is named and the answer must be empty all the same.
TEST_F(GSettingsTest, TheBackgroundColourComesFromTheDesktopThatKeepsOne) {
    GSettings* settings = g_settings_new("org.gnome.desktop.background");
    g_settings_set_string(settings, "primary-color", "#123456");
    g_settings_sync();
    g_object_unref(settings);
    setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
    EXPECT_EQ(CreateNativeDesktop()->BackgroundColour(), "#123456");
    if (SchemaHasKey("org.mate.background", "primary-color")) {
        GSettings* mate = g_settings_new("org.mate.background");
        g_settings_set_string(mate, "primary-color", "#654321");
        g_settings_sync();
        g_object_unref(mate);
        setenv("XDG_CURRENT_DESKTOP", "MATE", 1);
        EXPECT_EQ(CreateNativeDesktop()->BackgroundColour(), "#654321");
    }
    // A root window keeps no colour.
    unsetenv("XDG_CURRENT_DESKTOP");
    EXPECT_EQ(CreateNativeDesktop()->BackgroundColour(), "");
}

// Through the desktops' real schemas: every hostile name comes back exactly.
TEST_F(GSettingsTest, EveryDesktopKeepsEachHostileNameExactly) {
    // The schema and the path are separate fields because one does not follow from the other:
    // MATE's org.mate.background is kept under /org/mate/desktop/background/. `uri` tells whether
    // the key holds a file URI or the plain path.
    struct Family {
        const char* currentDesktop;
        const char* schema;
        const char* settingsPath;
        const char* key;
        bool uri;
    };
    const Family families[] = {
        {"GNOME", "org.gnome.desktop.background", "/org/gnome/desktop/background/", "picture-uri", true},
        {"X-Cinnamon", "org.cinnamon.desktop.background", "/org/cinnamon/desktop/background/", "picture-uri", true},
        {"MATE", "org.mate.background", "/org/mate/desktop/background/", "picture-filename", false},
    };
    // Keeps the fixture's dangerous folder, so each hostile file name is tried below a hostile
    // folder name.
    std::string folder = picture_.substr(0, picture_.rfind('/'));
    for (const Family& family : families) {
        SCOPED_TRACE(family.currentDesktop);
        if (!SchemaHasKey(family.schema, family.key)) {
            // Recorded as a failure without leaving the test, so the remaining desktops are still
            // tried.
            ADD_FAILURE() << family.schema << " is not installed (scripts/setup.sh installs it)";
            continue;
        }
        setenv("XDG_CURRENT_DESKTOP", family.currentDesktop, 1);
        for (const std::string& name : hinatamado::testing::HostileNames()) {
            SCOPED_TRACE(name);
            std::string picture = folder + "/" + name;
            WriteFileBytes(picture, SmallPng());
            ASSERT_TRUE(ApplyThroughActiveDesktop(picture).ok());
            std::string stored = StoredText(family.settingsPath, family.key);
            EXPECT_EQ(family.uri ? FilenameOfUri(stored) : stored, picture) << stored;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(witness_));
}

// GNOME would show a picture that does not decode whole half grey: it is
// refused with the decoder's word, and the stored picture stays.
TEST_F(GSettingsTest, APictureThatDoesNotDecodeWholeIsNotStored) {
    setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
    ASSERT_TRUE(ApplyThroughActiveDesktop(picture_).ok());
    const std::string stored = StoredText("/org/gnome/desktop/background/", "picture-uri");
    // Makes sure something was really stored; otherwise the comparisons in the loop could pass
    // with "" on both sides.
    ASSERT_EQ(FilenameOfUri(stored), picture_);
    const std::string folder = picture_.substr(0, picture_.rfind('/'));
    for (const auto& damaged : hinatamado::testing::DamagedPictures()) {
        SCOPED_TRACE(damaged.what);
        const std::string path = folder + "/" + damaged.name;
        WriteFileBytes(path, damaged.bytes);
        const Status status = ApplyThroughActiveDesktop(path);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.message().rfind(path + ": ", 0), 0u) << status.message();
        // The kind has to name a cause more exactly than Other does.
        EXPECT_NE(status.kind(), FailureKind::Other) << status.message();
        EXPECT_EQ(StoredText("/org/gnome/desktop/background/", "picture-uri"), stored);
    }
}

// GLib itself aborts the process on an unknown schema or key, so both have to be looked up before
// use. That the test gets as far as its second call is part of what it checks.
TEST_F(GSettingsTest, MissingSchemaOrKeyIsAFailureNotAnAbort) {
    Status schema = SetWallpaperThroughGSettings("org.hinatamado.absent", "picture-uri", GSettingsValue::FileUri,
                                                 picture_);
    EXPECT_FALSE(schema.ok());
    EXPECT_NE(schema.message().find("org.hinatamado.absent"), std::string::npos) << schema.message();
    EXPECT_FALSE(SetWallpaperThroughGSettings("org.gnome.desktop.background", "no-such-key",
                                              GSettingsValue::FileUri, picture_)
                     .ok());
}

// The desktop that shows the picture is another process with a working folder of its own, where a
// relative name would lead elsewhere.
TEST_F(GSettingsTest, RelativePathIsStoredAsAFullPath) {
    setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(picture_).parent_path());
    Status status = CreateNativeDesktop()->SetWallpaperBitmap(std::filesystem::path(picture_).filename().string());
    // The working folder belongs to the whole process. It is put back before the ASSERT, which
    // leaves the test at once on failure and would otherwise pass the changed folder on to later
    // tests.
    std::filesystem::current_path(previous);
    ASSERT_TRUE(status.ok()) << status.message();
    EXPECT_EQ(FilenameOfUri(StoredText("/org/gnome/desktop/background/", "picture-uri")), picture_);
}

}  // namespace
}  // namespace hinatamado::platform::freedesktop
