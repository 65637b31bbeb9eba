#include "platform/freedesktop/wallpaper/X11Outputs.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstring>

#include "platform/freedesktop/wallpaper/WallpaperRoutes.h"
#include "platform/freedesktop/wallpaper/XcbConnection.h"

namespace hinatamado::platform::freedesktop {

// The requests go in flights of those that do not wait on each other: the
// extension and the property's name, then what they allow, then the outputs.
X11Layout ReadX11Layout() {
    X11Layout layout;
    XcbConnection x;
    const xcb_screen_t* screen = x.screen();
    if (!screen) return layout;
    xcb_connection_t* const c = x.get();
    const xcb_window_t root = screen->root;

    xcb_prefetch_extension_data(c, &xcb_randr_id);
    const char kDesktops[] = "_NET_NUMBER_OF_DESKTOPS";
    const xcb_intern_atom_cookie_t atomCookie = xcb_intern_atom(c, 1, sizeof kDesktops - 1, kDesktops);
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(c, atomCookie, nullptr));

    const bool hasRandr = randr && randr->present;
    xcb_randr_query_version_cookie_t versionCookie{};
    xcb_randr_get_screen_resources_current_cookie_t resourcesCookie{};
    xcb_randr_get_monitors_cookie_t monitorsCookie{};
    if (hasRandr) {
        versionCookie = xcb_randr_query_version(c, 1, 5);
        resourcesCookie = xcb_randr_get_screen_resources_current(c, root);
        monitorsCookie = xcb_randr_get_monitors(c, root, 1);
    }
    const bool hasDesktops = atom && atom->atom != XCB_ATOM_NONE;
    xcb_get_property_cookie_t desktopsCookie{};
    if (hasDesktops) desktopsCookie = xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_CARDINAL, 0, 1);

    if (hasRandr) {
        XcbReply<xcb_randr_query_version_reply_t> version(xcb_randr_query_version_reply(c, versionCookie, nullptr));
        XcbReply<xcb_randr_get_screen_resources_current_reply_t> resources(
            xcb_randr_get_screen_resources_current_reply(c, resourcesCookie, nullptr));
        XcbReply<xcb_randr_get_monitors_reply_t> monitors(xcb_randr_get_monitors_reply(c, monitorsCookie, nullptr));
        if (version && !(version->major_version == 1 && version->minor_version < 5) && resources && monitors) {
            std::vector<xcb_randr_get_output_info_cookie_t> outputs;
            std::vector<MonitorRect> rects;
            for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem > 0;
                 xcb_randr_monitor_info_next(&it)) {
                if (xcb_randr_monitor_info_outputs_length(it.data) < 1) continue;
                outputs.push_back(xcb_randr_get_output_info(c, xcb_randr_monitor_info_outputs(it.data)[0],
                                                            resources->config_timestamp));
                rects.push_back({it.data->x, it.data->y, it.data->x + it.data->width, it.data->y + it.data->height});
            }
            for (size_t i = 0; i < outputs.size(); ++i) {
                XcbReply<xcb_randr_get_output_info_reply_t> output(
                    xcb_randr_get_output_info_reply(c, outputs[i], nullptr));
                if (!output) continue;
                const auto* name = reinterpret_cast<const char*>(xcb_randr_get_output_info_name(output.get()));
                layout.outputNames.emplace_back(
                    name, static_cast<size_t>(xcb_randr_get_output_info_name_length(output.get())));
                layout.outputRects.push_back(rects[i]);
            }
        }
    }
    if (hasDesktops) {
        XcbReply<xcb_get_property_reply_t> desktops(xcb_get_property_reply(c, desktopsCookie, nullptr));
        if (desktops && desktops->type == XCB_ATOM_CARDINAL && desktops->format == 32 &&
            xcb_get_property_value_length(desktops.get()) == 4) {
            uint32_t count;
            std::memcpy(&count, xcb_get_property_value(desktops.get()), sizeof count);
            layout.workspaceCount = static_cast<int>(count);
        }
    }
    return layout;
}

// Every active RandR monitor (1.5), with or without an output, named as
// RandR names it, each with its place on the screen; none where the server
// has no such monitors.
std::vector<SessionMonitor> X11Monitors() {
    std::vector<SessionMonitor> found;
    XcbConnection x;
    const xcb_screen_t* screen = x.screen();
    if (!screen) return found;
    xcb_connection_t* const c = x.get();
    xcb_prefetch_extension_data(c, &xcb_randr_id);
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (!randr || !randr->present) return found;
    const xcb_randr_query_version_cookie_t versionCookie = xcb_randr_query_version(c, 1, 5);
    const xcb_randr_get_monitors_cookie_t monitorsCookie = xcb_randr_get_monitors(c, screen->root, 1);
    XcbReply<xcb_randr_query_version_reply_t> version(xcb_randr_query_version_reply(c, versionCookie, nullptr));
    XcbReply<xcb_randr_get_monitors_reply_t> monitors(xcb_randr_get_monitors_reply(c, monitorsCookie, nullptr));
    if (!version || (version->major_version == 1 && version->minor_version < 5) || !monitors) return found;
    std::vector<xcb_get_atom_name_cookie_t> names;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem > 0;
         xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t& m = *it.data;
        if (m.width == 0 || m.height == 0) continue;
        names.push_back(xcb_get_atom_name(c, m.name));
        found.push_back({"", {m.x, m.y, m.x + m.width, m.y + m.height}});
    }
    for (size_t i = 0; i < names.size(); ++i) {
        XcbReply<xcb_get_atom_name_reply_t> name(xcb_get_atom_name_reply(c, names[i], nullptr));
        if (name)
            found[i].name.assign(xcb_get_atom_name_name(name.get()),
                                 static_cast<size_t>(xcb_get_atom_name_name_length(name.get())));
        // Names must tell the monitors apart even where RandR gives none.
        if (found[i].name.empty()) found[i].name = "monitor-" + std::to_string(i);
    }
    return found;
}

}  // namespace hinatamado::platform::freedesktop
