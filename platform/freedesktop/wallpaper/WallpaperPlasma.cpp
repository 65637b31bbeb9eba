#include <cstdio>
#include <cstring>

#include "platform/freedesktop/wallpaper/PersistentLink.h"
#include "platform/freedesktop/wallpaper/WallpaperRoutes.h"

namespace hinatamado::platform::freedesktop {
namespace {

const std::string kLinkPrefix = "plasma-wallpaper-";

// plasma-apply-wallpaperimage writes the path into a script string: it
// refuses a quote and drops a backslash, and a line break ends the string.
bool IsPlainForPlasma(const std::string& path) {
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7f || c == '\'' || c == '"' || c == '\\' || c == '`') return false;
    return true;
}

// Plasma's own scripting, which knows its screens and their desktops.
ToolRun EvaluatePlasmaScript(const std::string& script) {
    return RunTool({"dbus-send", "--session", "--print-reply", "--dest=org.kde.plasmashell", "/PlasmaShell",
                    "org.kde.PlasmaShell.evaluateScript", "string:" + script});
}

// A file URL of the path, every byte but the plainest percent-encoded
// (Plasma reads the name as a URL, where "#" and "?" would cut it), as a
// JSON string: nothing of it can end the script's string.
std::string ScriptUrl(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "\"file://";
    for (unsigned char c : path) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
            c == '.' || c == '_' || c == '~')
            url += static_cast<char>(c);
        else
            url += {'%', kHex[c >> 4], kHex[c & 15]};
    }
    return url + '"';
}

constexpr const char* kScreenMark = "hinatamado-screen";

}  // namespace

std::vector<SessionMonitor> PlasmaScreens() {
    ToolRun run = EvaluatePlasmaScript(
        std::string("for (var i = 0; i < screenCount; ++i) { var g = screenGeometry(i); print('") + kScreenMark +
        " ' + i + ' ' + g.x + ' ' + g.y + ' ' + g.width + ' ' + g.height + '\\n'); }");
    std::vector<SessionMonitor> screens;
    if (!run.status) return screens;
    for (size_t at = run.output.find(kScreenMark); at != std::string::npos;
         at = run.output.find(kScreenMark, at + 1)) {
        int screen = -1, x = 0, y = 0, width = 0, height = 0;
        if (std::sscanf(run.output.c_str() + at + std::strlen(kScreenMark), " %d %d %d %d %d", &screen, &x, &y, &width,
                        &height) != 5 ||
            screen < 0 || width <= 0 || height <= 0)
            continue;
        screens.push_back({std::to_string(screen), {x, y, x + width, y + height}});
    }
    return screens;
}

// Each desktop, by the screen it is on, takes the screen's picture.
Status SetPlasmaWallpapers(const std::vector<MonitorPicture>& pictures) {
    std::string table;
    for (const MonitorPicture& picture : pictures) {
        if (picture.monitor.name.empty() || picture.monitor.name.find_first_not_of("0123456789") != std::string::npos)
            return Status::Failure("Plasma has no screen " + picture.monitor.name);
        table += (table.empty() ? "" : ", ") + ("\"" + picture.monitor.name + "\": ") + ScriptUrl(picture.path);
    }
    const std::string script = "var pictures = {" + table + "};\n"
                               "var all = desktops();\n"
                               "for (var i = 0; i < all.length; ++i) {\n"
                               "  var d = all[i], picture = pictures[String(d.screen)];\n"
                               "  if (typeof picture !== 'string') continue;\n"
                               "  d.wallpaperPlugin = 'org.kde.image';\n"
                               "  d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];\n"
                               "  d.writeConfig('Image', picture);\n"
                               "}\n";
    return EvaluatePlasmaScript(script).status;
}

Status SetPlasmaWallpaper(const std::string& path) {
    if (IsPlainForPlasma(path)) return RunTool({"plasma-apply-wallpaperimage", path}).status;
    std::string link;
    if (Status made = MakePersistentLink(path, kLinkPrefix, link); !made) return made;
    Status status = RunTool({"plasma-apply-wallpaperimage", link}).status;
    if (status) RemoveOtherPersistentLinks(kLinkPrefix, link);
    return status;
}

}  // namespace hinatamado::platform::freedesktop
