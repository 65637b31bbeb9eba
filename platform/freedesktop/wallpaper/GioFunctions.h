#pragma once
// GIO's header (and GLib's through it) gives the types and the declarations
// the table is typed from; the program itself links neither.
#include <gio/gio.h>

#include "platform/Status.h"

namespace hinatamado::platform::freedesktop {

// The functions of GIO, GObject and GLib the GSettings routes call. Only
// those routes need them, so GIO (and GLib with the libraries it brings) is
// opened when one of them runs, not at every start of the program. GLib's
// come through GIO's handle, from the one GLib GIO itself uses: the memory
// freed, the log writer set are that GLib's.
#define HINATAMADO_GIO_FUNCTIONS(X) \
    X(g_free)                                \
    X(g_clear_error)                         \
    X(g_utf8_validate)                       \
    X(g_filename_to_uri)                     \
    X(g_filename_from_uri)                   \
    X(g_log_set_writer_func)                 \
    X(g_log_writer_default)                  \
    X(g_variant_type_equal)                  \
    X(g_variant_new_string)                  \
    X(g_variant_ref_sink)                    \
    X(g_variant_unref)                       \
    X(g_variant_is_of_type)                  \
    X(g_variant_n_children)                  \
    X(g_variant_get_child_value)             \
    X(g_variant_get_int32)                   \
    X(g_variant_get_uint32)                  \
    X(g_variant_get_double)                  \
    X(g_variant_get_boolean)                 \
    X(g_variant_get_string)                  \
    X(g_variant_lookup_value)                \
    X(g_bus_get_sync)                        \
    X(g_dbus_connection_call_sync)           \
    X(g_object_unref)                        \
    X(g_settings_schema_source_get_default)  \
    X(g_settings_schema_source_lookup)       \
    X(g_settings_schema_unref)               \
    X(g_settings_schema_has_key)             \
    X(g_settings_schema_get_key)             \
    X(g_settings_schema_key_unref)           \
    X(g_settings_schema_key_get_value_type)  \
    X(g_settings_schema_key_range_check)     \
    X(g_settings_new_full)                   \
    X(g_settings_delay)                      \
    X(g_settings_apply)                      \
    X(g_settings_sync)                       \
    X(g_settings_is_writable)                \
    X(g_settings_get_string)                 \
    X(g_settings_set_string)

struct GioFunctions {
#define HINATAMADO_GIO_SLOT(name) decltype(&::name) name = nullptr;
    HINATAMADO_GIO_FUNCTIONS(HINATAMADO_GIO_SLOT)
#undef HINATAMADO_GIO_SLOT
};

// The functions, opened on the first call and kept for the life of the
// process (its types cannot be unloaded); nullptr, with "GIO is not
// available: ..." in `status`, when the system has no usable GIO.
const GioFunctions* OpenGio(Status& status);

}  // namespace hinatamado::platform::freedesktop
