/*
 * Works out which desktop the process runs under, from four environment variables.
 * SessionEnvironmentOfProcess takes a snapshot of them, and ChooseDesktopSession turns such a
 * snapshot into one enumerator without touching the environment itself. Names in the desktop list
 * are lowered and looked up in a fixed table; the socket and display variables count only when no
 * name is found there.
 */
#include "platform/freedesktop/wallpaper/DesktopSession.h"

#include <cstdlib>
#include <optional>
#include <string_view>

namespace hinatamado::platform::freedesktop {
namespace {

// An unset variable and an empty one both come back as "", so the chooser's empty() tests treat
// them alike.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Changes ASCII letters only, whatever the locale, so "KDE" finds the table's "kde".
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::optional<DesktopSession> SessionNamed(const std::string& name) {
    struct Known {
        const char* name;
        DesktopSession session;
    };
    // Names as the desktops put them into XDG_CURRENT_DESKTOP, in lower case.
    static constexpr Known known[] = {
        {"gnome", DesktopSession::GnomeSettings},
        {"gnome-classic", DesktopSession::GnomeSettings},
        {"gnome-flashback", DesktopSession::GnomeSettings},
        {"ubuntu", DesktopSession::GnomeSettings},
        {"unity", DesktopSession::GnomeSettings},
        {"budgie", DesktopSession::GnomeSettings},
        {"pantheon", DesktopSession::GnomeSettings},
        {"x-cinnamon", DesktopSession::CinnamonSettings},
        {"cinnamon", DesktopSession::CinnamonSettings},
        {"mate", DesktopSession::MateSettings},
        {"kde", DesktopSession::Plasma},
        {"xfce", DesktopSession::Xfce},
        {"lxqt", DesktopSession::Lxqt},
        {"lxde", DesktopSession::Lxde},
        {"sway", DesktopSession::Sway},
    };
    // The whole name must match: "gnome-classic" is found by its own row, not by "gnome".
    for (const Known& k : known)
        if (name == k.name) return k.session;
    return std::nullopt;
}

}  // namespace

SessionEnvironment SessionEnvironmentOfProcess() {
    // Filled by position, and all four fields are strings, so a changed order would still compile
    // and mix the variables up.
    return {Variable("XDG_CURRENT_DESKTOP"), Variable("WAYLAND_DISPLAY"), Variable("DISPLAY"),
            Variable("SWAYSOCK")};
}

DesktopSession ChooseDesktopSession(const SessionEnvironment& environment) {
    std::string_view list = environment.currentDesktop;
    while (!list.empty()) {
        size_t colon = list.find(':');
        std::string_view name = list.substr(0, colon);
        // "Other:KDE" fails on "other", then gives Plasma on "kde". An empty entry matches no row
        // and is passed over.
        if (auto session = SessionNamed(Lower(name))) return *session;
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    // sway does not always name itself, but it always leaves its socket.
    if (!environment.swaySocket.empty()) return DesktopSession::Sway;
    // Under Wayland the X server is only XWayland, whose root window nobody sees.
    if (!environment.waylandDisplay.empty()) return DesktopSession::OtherWayland;
    if (!environment.display.empty()) return DesktopSession::X11RootWindow;
    return DesktopSession::NoSession;
}

const char* DesktopSessionName(DesktopSession session) {
    // With no default, a compiler can warn when a new enumerator lacks a name; the last return
    // serves values outside the enum.
    switch (session) {
    case DesktopSession::GnomeSettings: return "GNOME";
    case DesktopSession::CinnamonSettings: return "Cinnamon";
    case DesktopSession::MateSettings: return "MATE";
    case DesktopSession::Plasma: return "KDE Plasma";
    case DesktopSession::Xfce: return "XFCE";
    case DesktopSession::Lxqt: return "LXQt";
    case DesktopSession::Lxde: return "LXDE";
    case DesktopSession::Sway: return "sway";
    case DesktopSession::X11RootWindow: return "X11";
    case DesktopSession::OtherWayland: return "Wayland";
    case DesktopSession::NoSession: return "none";
    }
    return "none";
}

}  // namespace hinatamado::platform::freedesktop
