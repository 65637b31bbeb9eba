// The GNOME family, Cinnamon and MATE show one picture on every monitor, or
// one picture spanned over them all: each monitor its own picture is then
// one picture composed of the monitors' layout.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/freedesktop/wallpaper/GioFunctions.h"
#include "platform/freedesktop/wallpaper/UprightCopy.h"
#include "platform/freedesktop/wallpaper/WallpaperRoutes.h"

namespace hinatamado::platform::freedesktop {
namespace {

using VariantPointer = std::unique_ptr<GVariant, decltype(&::g_variant_unref)>;

// GetCurrentState's reply: serial, monitors (their connector, vendor,
// product and serial; their modes; their properties), logical monitors
// (x, y, scale, transform, primary, their monitors, properties), properties.
constexpr const char* kCurrentStateType =
    "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})";
// The layout counts in logical pixels (a monitor of scale 2 takes half its
// mode's sides) or in the monitors' own.
constexpr uint32_t kLogicalLayout = 1;

struct Variants {
    const GioFunctions& gio;
    VariantPointer Child(GVariant* parent, gsize index) const {
        return VariantPointer(gio.g_variant_get_child_value(parent, index), gio.g_variant_unref);
    }
    std::string Text(GVariant* parent, gsize index) const {
        VariantPointer child = Child(parent, index);
        return gio.g_variant_get_string(child.get(), nullptr);
    }
};

struct ModeSize {
    int width = 0, height = 0;
};

// The current mode of each monitor, by its connector.
std::vector<std::pair<std::string, ModeSize>> CurrentModes(const Variants& v, GVariant* monitors) {
    std::vector<std::pair<std::string, ModeSize>> modes;
    for (gsize m = 0, count = v.gio.g_variant_n_children(monitors); m < count; ++m) {
        VariantPointer monitor = v.Child(monitors, m);
        VariantPointer spec = v.Child(monitor.get(), 0);
        const std::string connector = v.Text(spec.get(), 0);
        VariantPointer list = v.Child(monitor.get(), 1);
        for (gsize i = 0, n = v.gio.g_variant_n_children(list.get()); i < n; ++i) {
            VariantPointer mode = v.Child(list.get(), i);
            VariantPointer properties = v.Child(mode.get(), 6);
            VariantPointer current(v.gio.g_variant_lookup_value(properties.get(), "is-current", G_VARIANT_TYPE_BOOLEAN),
                                   v.gio.g_variant_unref);
            if (!current || !v.gio.g_variant_get_boolean(current.get())) continue;
            VariantPointer width = v.Child(mode.get(), 1), height = v.Child(mode.get(), 2);
            modes.push_back({connector, {v.gio.g_variant_get_int32(width.get()), v.gio.g_variant_get_int32(height.get())}});
        }
    }
    return modes;
}

}  // namespace

// The compositor's own layout: on Wayland no client sees where the
// monitors are, but mutter tells over the session bus.
std::vector<SessionMonitor> GnomeWaylandMonitors() {
    std::vector<SessionMonitor> found;
    Status opened;
    const GioFunctions* gio = OpenGio(opened);
    if (!gio) return found;
    GError* error = nullptr;
    GDBusConnection* bus = gio->g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        gio->g_clear_error(&error);
        return found;
    }
    VariantPointer reply(gio->g_dbus_connection_call_sync(bus, "org.gnome.Mutter.DisplayConfig",
                                                          "/org/gnome/Mutter/DisplayConfig",
                                                          "org.gnome.Mutter.DisplayConfig", "GetCurrentState", nullptr,
                                                          reinterpret_cast<const GVariantType*>(kCurrentStateType), G_DBUS_CALL_FLAGS_NONE,
                                                          5000, nullptr, &error),
                         gio->g_variant_unref);
    gio->g_object_unref(bus);
    if (!reply) {
        gio->g_clear_error(&error);
        return found;
    }
    const Variants v{*gio};
    VariantPointer monitors = v.Child(reply.get(), 1), logical = v.Child(reply.get(), 2),
                   properties = v.Child(reply.get(), 3);
    VariantPointer layoutMode(gio->g_variant_lookup_value(properties.get(), "layout-mode", G_VARIANT_TYPE_UINT32),
                              gio->g_variant_unref);
    const bool logicalLayout = layoutMode && gio->g_variant_get_uint32(layoutMode.get()) == kLogicalLayout;
    const auto modes = CurrentModes(v, monitors.get());

    for (gsize i = 0, count = gio->g_variant_n_children(logical.get()); i < count; ++i) {
        VariantPointer place = v.Child(logical.get(), i);
        VariantPointer x = v.Child(place.get(), 0), y = v.Child(place.get(), 1), scale = v.Child(place.get(), 2),
                       transform = v.Child(place.get(), 3), members = v.Child(place.get(), 5);
        if (gio->g_variant_n_children(members.get()) == 0) continue;
        VariantPointer first = v.Child(members.get(), 0);
        const std::string connector = v.Text(first.get(), 0);
        auto mode = std::find_if(modes.begin(), modes.end(), [&](const auto& m) { return m.first == connector; });
        if (mode == modes.end() || mode->second.width <= 0 || mode->second.height <= 0) continue;
        double width = mode->second.width, height = mode->second.height;
        // A quarter turn either way, mirrored or not, swaps the sides.
        if (gio->g_variant_get_uint32(transform.get()) % 2 == 1) std::swap(width, height);
        const double factor = gio->g_variant_get_double(scale.get());
        if (logicalLayout && factor > 0) width /= factor, height /= factor;
        const int left = gio->g_variant_get_int32(x.get()), top = gio->g_variant_get_int32(y.get());
        found.push_back({connector, {left, top, left + static_cast<int32_t>(std::lround(width)),
                                     top + static_cast<int32_t>(std::lround(height))}});
    }
    return found;
}

Status SetSpannedWallpaper(DesktopSession session, const std::vector<MonitorPicture>& pictures) {
    const GSettingsBackground* settings = GSettingsBackgroundOf(session);
    if (!settings) return Status::Failure(std::string("no spanned wallpaper on ") + DesktopSessionName(session));
    // The desktop stretches the picture over the box around every monitor.
    int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (const MonitorPicture& picture : pictures) {
        const MonitorRect& r = picture.monitor.rect;
        left = std::min(left, r.left), top = std::min(top, r.top);
        right = std::max(right, r.right), bottom = std::max(bottom, r.bottom);
    }
    std::vector<ComposedPart> parts;
    for (const MonitorPicture& picture : pictures) {
        const MonitorRect& r = picture.monitor.rect;
        parts.push_back({picture.path, {r.left - left, r.top - top, r.right - left, r.bottom - top}});
    }
    std::string composed;
    if (Status made = ComposedPictureForDesktop(parts, right - left, bottom - top, composed); !made) return made;
    return SetWallpaperThroughGSettings(settings->schema, settings->pictureKey, settings->form, composed, "spanned");
}

}  // namespace hinatamado::platform::freedesktop
