#pragma once
// One connection to the X server of $DISPLAY through XCB, shared by the root
// window route and the XFCE route's layout. XCB never ends the process: a
// broken connection only makes every later call fail, and a refused request
// that has no reply comes back as an event, counted here.
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace hinatamado::platform::freedesktop {

struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};
// A reply or an event of XCB, which the caller frees.
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;

class XcbConnection {
public:
    XcbConnection() : connection_(xcb_connect(nullptr, &screenNumber_)) {}
    ~XcbConnection() { xcb_disconnect(connection_); }
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    bool ok() const { return xcb_connection_has_error(connection_) == 0; }
    xcb_connection_t* get() const { return connection_; }

    // The screen $DISPLAY names; nullptr where the server has no such screen.
    const xcb_screen_t* screen() const {
        if (!ok()) return nullptr;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; it.rem > 0; ++i, xcb_screen_next(&it))
            if (i == screenNumber_) return it.data;
        return nullptr;
    }

    // Errors of requests without a reply, counted as they arrive.
    int errors() const { return errors_; }

    // Takes an event (freeing it); true where it is an error.
    bool Note(xcb_generic_event_t* event) {
        const bool error = event->response_type == 0;
        if (error) ++errors_;
        std::free(event);
        return error;
    }

    // One round trip: once it returns, the server has carried out every
    // earlier request and the errors of them all are counted. False where
    // the connection broke.
    bool Sync() {
        XcbReply<xcb_get_input_focus_reply_t> focus(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) Note(event);
        return focus != nullptr;
    }

private:
    int screenNumber_ = 0;
    xcb_connection_t* connection_;
    int errors_ = 0;
};

}  // namespace hinatamado::platform::freedesktop
