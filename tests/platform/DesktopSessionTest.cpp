/*
 * Checks how the desktop session is chosen from four environment variables. A table feeds
 * hand-made environments to ChooseDesktopSession, so those cases do not depend on the process's
 * own variables. A second test changes the real environment between two calls and expects the
 * choice to follow.
 */
#include "platform/freedesktop/wallpaper/DesktopSession.h"

#include <gtest/gtest.h>

namespace hinatamado::platform::freedesktop {
namespace {

// One row of the table: the four values in the order SessionEnvironment takes them, then the
// session they must lead to.
struct SessionCase {
    const char* currentDesktop;
    const char* wayland;
    const char* display;
    const char* swaySocket;
    DesktopSession expected;
};

TEST(DesktopSessionTest, ChosenFromCurrentDesktopThenDisplayVariables) {
    using S = DesktopSession;
    // Names are separated by colons and matched whatever their case. Sway's socket decides even
    // with no desktop name, and a Wayland display goes before an X11 one: Hyprland has both set
    // and counts as OtherWayland.
    const SessionCase cases[] = {
        {"GNOME", "wayland-0", "", "", S::GnomeSettings},
        {"ubuntu:GNOME", "", ":0", "", S::GnomeSettings},
        {"Unity:Unity7:ubuntu", "", ":0", "", S::GnomeSettings},
        {"Budgie:GNOME", "", ":0", "", S::GnomeSettings},
        {"Pantheon", "", ":0", "", S::GnomeSettings},
        {"gnome", "", "", "", S::GnomeSettings},  // the settings store needs no display
        {"X-Cinnamon", "", ":0", "", S::CinnamonSettings},
        {"MATE", "", ":0", "", S::MateSettings},
        {"KDE", "wayland-0", ":1", "", S::Plasma},
        {"XFCE", "", ":0", "", S::Xfce},
        {"LXQt", "", ":0", "", S::Lxqt},
        {"sway", "wayland-1", "", "/run/sway.sock", S::Sway},
        {"", "wayland-1", "", "/run/sway.sock", S::Sway},
        {"Unknown:kde", "", ":0", "", S::Plasma},  // first known name wins
        {"xfce:GNOME", "", ":0", "", S::Xfce},
        {"GNOMEISH", "", ":0", "", S::X11RootWindow},  // whole names only
        {"", "", ":0", "", S::X11RootWindow},
        {"i3", "", ":0", "", S::X11RootWindow},
        {"::", "", ":0", "", S::X11RootWindow},
        {"LXDE", "", ":0", "", S::Lxde},
        {"Hyprland", "wayland-1", ":0", "", S::OtherWayland},
        {"Wayfire", "wayland-0", "", "", S::OtherWayland},
        {"", "", "", "", S::NoSession},
        {"i3", "", "", "", S::NoSession},
    };
    for (const SessionCase& c : cases) {
        SessionEnvironment environment{c.currentDesktop, c.wayland, c.display, c.swaySocket};
        // The variables are printed with a failure, since the rows have no names of their own.
        EXPECT_EQ(ChooseDesktopSession(environment), c.expected)
            << "XDG_CURRENT_DESKTOP=" << c.currentDesktop << " WAYLAND_DISPLAY=" << c.wayland
            << " DISPLAY=" << c.display << " SWAYSOCK=" << c.swaySocket;
    }
}

TEST(DesktopSessionTest, EnvironmentIsReadOnEveryCall) {
    // The 1 replaces a value already there. A choice remembered from the first call would fail the
    // second check.
    setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
    EXPECT_EQ(ChooseDesktopSession(SessionEnvironmentOfProcess()), DesktopSession::Plasma);
    setenv("XDG_CURRENT_DESKTOP", "MATE", 1);
    EXPECT_EQ(ChooseDesktopSession(SessionEnvironmentOfProcess()), DesktopSession::MateSettings);
}

}  // namespace
}  // namespace hinatamado::platform::freedesktop
