#include <algorithm>
#include <sstream>

#include "platform/freedesktop/wallpaper/WallpaperRoutes.h"
#include "platform/freedesktop/wallpaper/X11Outputs.h"

namespace hinatamado::platform::freedesktop {
namespace {

const std::string kXfceChannel = "xfce4-desktop";
// xfdesktop's "zoomed": fills the monitor, cutting what stands over.
const char* kFillingImageStyle = "5";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void AddOnce(std::vector<std::string>& list, const std::string& item) {
    for (const std::string& known : list)
        if (known == item) return;
    list.push_back(item);
}

// "/backdrop/screen0/monitorX/workspaceN/" of a property below one, or "".
std::string WorkspacePrefix(const std::string& property) {
    if (property.rfind("/backdrop/", 0) != 0) return {};
    size_t at = property.find("/workspace");
    if (at == std::string::npos) return {};
    size_t end = property.find('/', at + 1);
    if (end == std::string::npos) return {};
    return property.substr(0, end + 1);
}

// Before xfdesktop has run once there is nothing in the channel; it names
// its backdrops after the RandR outputs and the window manager's workspaces,
// and shows a picture stored there when it starts.
std::vector<std::string> WorkspacesOfTheScreen() {
    std::vector<std::string> prefixes;
    X11Layout layout = ReadX11Layout();
    if (layout.outputNames.empty()) return prefixes;
    int workspaces = layout.workspaceCount;
    // Before xfwm4 runs, its settings (with their system defaults) say how
    // many workspaces it will make.
    if (workspaces <= 0) {
        ToolRun count = RunTool({"xfconf-query", "-c", "xfwm4", "-p", "/general/workspace_count"});
        std::vector<std::string> lines = Lines(count.output);
        if (count.status && lines.size() == 1 && lines[0].size() <= 2 &&
            lines[0].find_first_not_of("0123456789") == std::string::npos)
            workspaces = std::stoi(lines[0]);
    }
    if (workspaces <= 0) workspaces = 1;
    for (const std::string& output : layout.outputNames)
        for (int w = 0; w < workspaces; ++w)
            AddOnce(prefixes, "/backdrop/screen0/monitor" + output + "/workspace" + std::to_string(w) + "/");
    return prefixes;
}

// How many workspaces xfdesktop keeps a backdrop for: the window manager's
// count, else its settings', else those the channel names already.
int WorkspaceCount(const std::vector<std::string>& properties) {
    int workspaces = ReadX11Layout().workspaceCount;
    if (workspaces <= 0) {
        ToolRun count = RunTool({"xfconf-query", "-c", "xfwm4", "-p", "/general/workspace_count"});
        std::vector<std::string> lines = Lines(count.output);
        if (count.status && lines.size() == 1 && lines[0].size() <= 2 &&
            lines[0].find_first_not_of("0123456789") == std::string::npos)
            workspaces = std::stoi(lines[0]);
    }
    for (const std::string& property : properties) {
        const std::string prefix = WorkspacePrefix(property);
        const size_t at = prefix.rfind("/workspace");
        if (prefix.empty() || at == std::string::npos) continue;
        const std::string number = prefix.substr(at + 10, prefix.size() - at - 11);
        if (!number.empty() && number.size() <= 2 && number.find_first_not_of("0123456789") == std::string::npos)
            workspaces = std::max(workspaces, std::stoi(number) + 1);
    }
    return workspaces > 0 ? workspaces : 1;
}

Status MakeImageVisible(const std::string& prefix, const std::vector<std::string>& properties) {
    std::string style = prefix + "image-style";
    bool present = false;
    for (const std::string& property : properties) present = present || property == style;
    if (!present) return Status::Ok();  // xfdesktop's own default fills
    ToolRun read = RunTool({"xfconf-query", "-c", kXfceChannel, "-p", style});
    if (!read.status) return read.status;
    // Style 0 ("none") keeps the picture but shows only the colour.
    if (Lines(read.output) != std::vector<std::string>{"0"}) return Status::Ok();
    return RunTool({"xfconf-query", "-c", kXfceChannel, "-p", style, "-s", kFillingImageStyle}).status;
}

}  // namespace

std::vector<SessionMonitor> XfceMonitors() {
    // xfdesktop names a monitor by its first RandR output and keeps no
    // backdrop for a monitor without one.
    X11Layout layout = ReadX11Layout();
    std::vector<SessionMonitor> monitors;
    for (size_t i = 0; i < layout.outputNames.size() && i < layout.outputRects.size(); ++i)
        monitors.push_back({layout.outputNames[i], layout.outputRects[i]});
    return monitors;
}

// Each monitor's backdrops, on every workspace, get that monitor's picture;
// a monitor xfdesktop has not named yet gets them created.
Status SetXfceWallpapers(const std::vector<MonitorPicture>& pictures) {
    ToolRun listing = RunTool({"xfconf-query", "-c", kXfceChannel, "-l"});
    if (!listing.status) return listing.status;
    const std::vector<std::string> properties = Lines(listing.output);
    int workspaces = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const std::string monitor = "/backdrop/screen0/monitor" + pictures[i].monitor.name + "/";
        std::vector<std::string> prefixes;
        bool named = false;
        for (const std::string& property : properties) {
            if (property.rfind(monitor, 0) != 0 || !EndsWith(property, "/last-image")) continue;
            named = true;
            ToolRun set = RunTool({"xfconf-query", "-c", kXfceChannel, "-p", property, "-s", pictures[i].path});
            if (!set.status) return set.status;
            if (std::string prefix = WorkspacePrefix(property); !prefix.empty()) AddOnce(prefixes, prefix);
        }
        if (!named) {
            if (workspaces == 0) workspaces = WorkspaceCount(properties);
            for (int w = 0; w < workspaces; ++w) {
                const std::string prefix = monitor + "workspace" + std::to_string(w) + "/";
                ToolRun made = RunTool({"xfconf-query", "-c", kXfceChannel, "-p", prefix + "last-image", "--create",
                                        "-t", "string", "-s", pictures[i].path});
                if (!made.status) return made.status;
                AddOnce(prefixes, prefix);
            }
        }
        for (const std::string& prefix : prefixes)
            if (Status visible = MakeImageVisible(prefix, properties); !visible) return visible;
    }
    return Status::Ok();
}

Status SetXfceWallpaper(const std::string& path) {
    ToolRun listing = RunTool({"xfconf-query", "-c", kXfceChannel, "-l"});
    if (!listing.status) return listing.status;
    std::vector<std::string> properties = Lines(listing.output);

    // One picture per monitor and workspace; all of them get the new one.
    std::vector<std::string> prefixes;
    bool create = true;
    for (const std::string& property : properties) {
        if (!EndsWith(property, "/last-image")) continue;
        create = false;
        if (std::string prefix = WorkspacePrefix(property); !prefix.empty()) AddOnce(prefixes, prefix);
    }
    if (create) {
        // A desktop that never had a picture still names its monitors and
        // workspaces in their other backdrop settings.
        for (const std::string& property : properties)
            if (std::string prefix = WorkspacePrefix(property); !prefix.empty()) AddOnce(prefixes, prefix);
        for (const std::string& prefix : WorkspacesOfTheScreen()) AddOnce(prefixes, prefix);
        if (prefixes.empty())
            return Status::Failure("XFCE lists no monitor in " + kXfceChannel +
                                   " and no X server names one, so there is no backdrop to set");
    }
    for (const std::string& property : properties) {
        if (create || !EndsWith(property, "/last-image")) continue;
        ToolRun set = RunTool({"xfconf-query", "-c", kXfceChannel, "-p", property, "-s", path});
        if (!set.status) return set.status;
    }
    for (const std::string& prefix : prefixes) {
        if (create) {
            ToolRun made = RunTool({"xfconf-query", "-c", kXfceChannel, "-p", prefix + "last-image", "--create",
                                    "-t", "string", "-s", path});
            if (!made.status) return made.status;
        }
        if (Status visible = MakeImageVisible(prefix, properties); !visible) return visible;
    }
    return Status::Ok();
}

}  // namespace hinatamado::platform::freedesktop
