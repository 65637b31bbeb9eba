// Any arguments (UTF-8, as a desktop entry holds): the Exec value written for
// them reads back as the same arguments through GLib's own key-file reader,
// field-code expansion and argument splitting, as its launcher does, and
// GLib's launcher accepts the entry.
#include <gio/gdesktopappinfo.h>
#include <glib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/freedesktop/system/DesktopEntryLink.h"

namespace {

[[noreturn]] void Broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "property broken: %s: %s\n", what, detail.c_str());
    abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    // The start-up entry runs the program through env, as the link writes it.
    std::vector<std::string> argv = {"/usr/bin/env"};
    size_t start = 0;
    for (int i = 0; i < 4 && start <= input.size(); ++i) {
        size_t end = input.find('\0', start);
        if (end == std::string::npos) end = input.size();
        argv.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    for (const std::string& argument : argv)
        if (!g_utf8_validate(argument.data(), static_cast<gssize>(argument.size()), nullptr)) return 0;

    std::string value = hinatamado::platform::freedesktop::DesktopEntryExecValue(argv);
    std::string text = "[Desktop Entry]\nType=Application\nName=x\nExec=" + value + "\n";
    GKeyFile* file = g_key_file_new();
    GError* error = nullptr;
    if (!g_key_file_load_from_data(file, text.data(), text.size(), G_KEY_FILE_NONE, &error))
        Broken("the key file loads", error->message);
    gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", &error);
    if (!exec) Broken("the Exec key reads", error->message);

    // Field codes: the only one written is "%%", a literal "%".
    std::string expanded;
    for (const char* p = exec; *p; ++p) {
        if (*p != '%') {
            expanded += *p;
            continue;
        }
        if (p[1] != '%') Broken("no field code but %%", exec);
        expanded += '%';
        ++p;
    }
    gint count = 0;
    gchar** parsed = nullptr;
    if (!g_shell_parse_argv(expanded.c_str(), &count, &parsed, &error)) Broken("the command line splits", error->message);
    std::vector<std::string> back(parsed, parsed + count);
    if (back != argv) Broken("the arguments come back as written", exec);

    GDesktopAppInfo* info = g_desktop_app_info_new_from_keyfile(file);
    if (!info) Broken("GLib's launcher accepts the entry", exec);
    g_object_unref(info);
    g_strfreev(parsed);
    g_free(exec);
    g_key_file_free(file);
    return 0;
}
