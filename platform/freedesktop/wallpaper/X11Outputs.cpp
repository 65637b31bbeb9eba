#include "platform/freedesktop/wallpaper/X11Outputs.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace hinatamado::platform::freedesktop {
namespace {

int WorkspaceCount(Display* display) {
    Atom property = XInternAtom(display, "_NET_NUMBER_OF_DESKTOPS", True);
    if (property == None) return 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int workspaces = 0;
    if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 1)
        workspaces = static_cast<int>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return workspaces;
}

std::vector<std::string> OutputNames(Display* display) {
    std::vector<std::string> names;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(display, &event, &error) || !XRRQueryVersion(display, &major, &minor) ||
        (major == 1 && minor < 5))
        return names;
    Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
    for (int m = 0; resources && monitors && m < count; ++m) {
        if (monitors[m].noutput < 1) continue;
        XRROutputInfo* output = XRRGetOutputInfo(display, resources, monitors[m].outputs[0]);
        if (!output) continue;
        names.emplace_back(output->name, static_cast<size_t>(output->nameLen));
        XRRFreeOutputInfo(output);
    }
    if (monitors) XRRFreeMonitors(monitors);
    if (resources) XRRFreeScreenResources(resources);
    return names;
}

}  // namespace

X11Layout ReadX11Layout() {
    X11Layout layout;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return layout;
    layout.outputNames = OutputNames(display);
    layout.workspaceCount = WorkspaceCount(display);
    XCloseDisplay(display);
    return layout;
}

}  // namespace hinatamado::platform::freedesktop
