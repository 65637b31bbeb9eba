// GNOME under Wayland: the monitors' layout comes from mutter's display
// configuration on the session bus. A private session bus (the real
// dbus-daemon) carries a stand-in of mutter's service, written with GIO,
// which answers GetCurrentState as mutter does.
#include <gio/gio.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/TemporaryFolder.h"
#include "platform/freedesktop/wallpaper/WallpaperRoutes.h"

namespace hinatamado::platform::freedesktop {
namespace {

// Feeds hand-written display states over a real bus connection to the functions that list a
// session's monitors, and compares the names and rectangles they return. The suite set-up starts
// the bus daemon, points the session address at it, then starts a thread that registers the object
// and pumps its own main context. The test thread puts a state into gState and then asks for the
// monitors; the serving thread parses that text into the reply. Tear-down runs in the reverse
// order.
const char kInterface[] = R"XML(<node><interface name="org.gnome.Mutter.DisplayConfig">
  <method name="GetCurrentState"><arg name="serial" direction="out" type="u"/>
    <arg name="monitors" direction="out" type="a((ssss)a(siiddada{sv})a{sv})"/>
    <arg name="logical_monitors" direction="out" type="a(iiduba(ssss)a{sv})"/>
    <arg name="properties" direction="out" type="a{sv}"/></method></interface></node>)XML";

// The state the stand-in answers with, as GVariant text.
std::string gState;

// Runs on the serving thread, from its main context. An invocation must be answered exactly once,
// so both failure paths return right after replying.
void Answer(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant*,
            GDBusMethodInvocation* invocation, gpointer) {
    if (std::string(method) != "GetCurrentState" || gState.empty()) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed", "no state");
        return;
    }
    GError* error = nullptr;
    // The type given here must equal the four out arguments of kInterface taken as one tuple,
    // because GDBus checks a reply against the registered signature. Text that does not parse
    // comes back to the caller as a D-Bus error.
    GVariant* state = g_variant_parse(G_VARIANT_TYPE("(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})"),
                                      gState.c_str(), nullptr, nullptr, &error);
    if (!state) {
        g_dbus_method_invocation_return_gerror(invocation, error);
        g_error_free(error);
        return;
    }
    g_dbus_method_invocation_return_value(invocation, state);
}

class MutterDisplayConfigTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new hinatamado::testing::TemporaryFolder("hinatamado-mutter");
        const std::string address = *folder_ / "bus";
        // The fork comes before the serving thread exists, and the child goes straight to exec.
        daemon_ = fork();
        if (daemon_ == 0) {
            // With --nofork the daemon keeps the pid that fork returned, which tear-down needs to
            // signal and reap it.
            execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile",
                   ("--address=unix:path=" + address).c_str(), static_cast<char*>(nullptr));
            // Reached when exec fails; _exit ends the child without running the test program's
            // exit handlers.
            _exit(127);
        }
        // The socket's appearance shows that the daemon is up; the wait ends after 250 * 20 ms = 5
        // s at the latest.
        for (int i = 0; i < 250 && access(address.c_str(), F_OK) != 0; ++i) usleep(20000);
        // Must precede g_bus_get_sync, which takes the session bus's address from the environment
        // when it connects.
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + address).c_str(), 1);
        serving_ = std::thread([] {
            GMainContext* context = g_main_context_new();
            // GDBus delivers calls to the context that is the thread's default at registration, so
            // the push must come before the object is registered, or the loop below would never
            // run Answer.
            g_main_context_push_thread_default(context);
            GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
            GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
            static const GDBusInterfaceVTable table = {Answer, nullptr, nullptr, {}};
            g_dbus_connection_register_object(bus, "/org/gnome/Mutter/DisplayConfig", node->interfaces[0], &table,
                                              nullptr, nullptr, nullptr);
            // The name is requested after the object is registered, so a client that finds the
            // name also finds the object.
            GVariant* owned = g_dbus_connection_call_sync(
                bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", "org.gnome.Mutter.DisplayConfig", 4u), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                nullptr, nullptr);
            if (owned) g_variant_unref(owned);
            ready_ = true;
            while (!stop_) g_main_context_iteration(context, FALSE), usleep(1000);
            g_dbus_node_info_unref(node);
            g_object_unref(bus);
            g_main_context_pop_thread_default(context);
            g_main_context_unref(context);
        });
        for (int i = 0; i < 250 && !ready_; ++i) usleep(20000);
    }
    static void TearDownTestSuite() {
        // The loop polls without blocking and sleeps 1 ms a turn, so it notices the flag soon. The
        // thread is joined before the daemon is killed, since a connection from g_bus_get_sync by
        // default ends the process when its bus goes away.
        stop_ = true;
        serving_.join();
        kill(daemon_, SIGTERM);
        waitpid(daemon_, nullptr, 0);
        // Comes last, as the daemon's socket lies in this folder.
        delete folder_;
    }

    static inline hinatamado::testing::TemporaryFolder* folder_ = nullptr;
    static inline pid_t daemon_ = 0;
    static inline std::thread serving_;
    static inline std::atomic<bool> ready_{false}, stop_{false};
};

// One monitor's spec and its modes, the current one WIDTH x HEIGHT.
std::string Monitor(const std::string& connector, int width, int height) {
    // The 640x480 mode comes first and lacks is-current, so a reader that simply took the first
    // mode would give the wrong size.
    return "(('" + connector + "', 'Vendor', 'Product', 'serial'), [('other', 640, 480, 60.0, 1.0, [1.0], "
           "@a{sv} {}), ('mode', " + std::to_string(width) + ", " + std::to_string(height) +
           ", 60.0, 1.0, [1.0, 2.0], {'is-current': <true>})], @a{sv} {})";
}

TEST_F(MutterDisplayConfigTest, TheLayoutIsMuttersLogicalMonitors) {
    ASSERT_TRUE(ready_);
    // The four numbers of a monitor are left, top, width and height.
    struct LayoutCase {
        const char* name;
        std::string state;
        std::vector<std::pair<std::string, std::vector<int>>> monitors;
    };
    const std::string monitors = "[" + Monitor("eDP-1", 2560, 1600) + ", " + Monitor("HDMI-1", 1920, 1080) + "]";
    // In the logical case 2560x1600 at scale 2 becomes 1280x800, so the second monitor starts at x
    // = 1280; in the physical case it starts at 2560. Transforms 1 and 3 are both quarter turns
    // and swap 1920x1080 to 1080x1920.
    const LayoutCase cases[] = {
        // Logical layout: a monitor of scale 2 takes half its mode's sides;
        // the one turned a quarter stands tall.
        {"logical, scaled and turned",
         "(uint32 1, " + monitors +
             ", [(0, 0, 2.0, uint32 0, true, [('eDP-1', 'Vendor', 'Product', 'serial')], @a{sv} {}), "
             "(1280, 0, 1.0, uint32 1, false, [('HDMI-1', 'Vendor', 'Product', 'serial')], @a{sv} {})], "
             "{'layout-mode': <uint32 1>})",
         {{"eDP-1", {0, 0, 1280, 800}}, {"HDMI-1", {1280, 0, 1080, 1920}}}},
        // Physical layout: the modes' own pixels, whatever the scale.
        {"physical",
         "(uint32 2, " + monitors +
             ", [(0, 0, 2.0, uint32 0, true, [('eDP-1', 'Vendor', 'Product', 'serial')], @a{sv} {}), "
             "(2560, 0, 1.0, uint32 3, false, [('HDMI-1', 'Vendor', 'Product', 'serial')], @a{sv} {})], "
             "{'layout-mode': <uint32 2>})",
         {{"eDP-1", {0, 0, 2560, 1600}}, {"HDMI-1", {2560, 0, 1080, 1920}}}},
        // A logical monitor whose monitor has no current mode is not shown.
        {"no current mode",
         "(uint32 3, [(('DP-1', 'V', 'P', 's'), @a(siiddada{sv}) [], @a{sv} {})], "
         "[(0, 0, 1.0, uint32 0, true, [('DP-1', 'V', 'P', 's')], @a{sv} {})], @a{sv} {})",
         {}},
        {"no service", "", {}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the monitors are asked for, as the serving thread reads it without a lock.
        // The empty state of the last case makes Answer reply with an error, which must give an
        // empty list.
        gState = c.state;
        std::vector<std::pair<std::string, std::vector<int>>> read;
        for (const SessionMonitor& m : GnomeWaylandMonitors())
            read.push_back({m.name, {m.rect.left, m.rect.top, m.rect.Width(), m.rect.Height()}});
        EXPECT_EQ(read, c.monitors);
    }
    // GNOME under Wayland asks mutter; on X11 the X server.
    gState = cases[0].state;
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    unsetenv("DISPLAY");
    EXPECT_EQ(SessionMonitors(DesktopSession::GnomeSettings).size(), 2u);
    // gState still describes two monitors, so an empty list now shows that mutter's answer was not
    // used.
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_TRUE(SessionMonitors(DesktopSession::GnomeSettings).empty());
}

}  // namespace
}  // namespace hinatamado::platform::freedesktop
