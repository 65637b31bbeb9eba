#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/freedesktop/wallpaper/GioFunctions.h"
#include "platform/freedesktop/wallpaper/UprightCopy.h"
#include "platform/freedesktop/wallpaper/WallpaperRoutes.h"

namespace hinatamado::platform::freedesktop {
namespace {

struct MemoryRelease {
    decltype(&::g_free) release;
    void operator()(gpointer memory) const { release(memory); }
};
using TextPointer = std::unique_ptr<char, MemoryRelease>;

TextPointer TextOf(const GioFunctions& gio, char* text) { return TextPointer(text, MemoryRelease{gio.g_free}); }
using SchemaPointer = std::unique_ptr<GSettingsSchema, decltype(&::g_settings_schema_unref)>;
using KeyPointer = std::unique_ptr<GSettingsSchemaKey, decltype(&::g_settings_schema_key_unref)>;
using SettingsPointer = std::unique_ptr<GSettings, decltype(&::g_object_unref)>;

KeyPointer KeyOf(const GioFunctions& gio, GSettingsSchema* schema, const char* name) {
    return KeyPointer(gio.g_settings_schema_get_key(schema, name), gio.g_settings_schema_key_unref);
}

SettingsPointer SettingsOf(const GioFunctions& gio, GSettingsSchema* schema) {
    return SettingsPointer(gio.g_settings_new_full(schema, nullptr, nullptr), gio.g_object_unref);
}

bool IsStringKey(const GioFunctions& gio, GSettingsSchema* schema, const char* name) {
    if (!gio.g_settings_schema_has_key(schema, name)) return false;
    KeyPointer key = KeyOf(gio, schema, name);
    return gio.g_variant_type_equal(gio.g_settings_schema_key_get_value_type(key.get()), G_VARIANT_TYPE_STRING);
}

bool AcceptsValue(const GioFunctions& gio, GSettingsSchema* schema, const char* name, const char* value) {
    KeyPointer key = KeyOf(gio, schema, name);
    GVariant* candidate = gio.g_variant_ref_sink(gio.g_variant_new_string(value));
    bool accepted = gio.g_settings_schema_key_range_check(key.get(), candidate);
    gio.g_variant_unref(candidate);
    return accepted;
}

// The file a stored picture value names; "" when it names none.
std::string FileOfValue(const GioFunctions& gio, GSettingsValue form, const char* value) {
    if (!value) return {};
    if (form == GSettingsValue::PlainPath) return value;
    TextPointer name = TextOf(gio, gio.g_filename_from_uri(value, nullptr, nullptr));
    return name ? name.get() : "";
}

// A picture set while the desktop shows no picture at all would stay
// invisible; anyone setting a wallpaper expects to see it. One picture for
// every monitor spanned over them all would show cut in pieces.
void ChoosePictureOptions(const GioFunctions& gio, GSettings* settings, GSettingsSchema* schema, const char* key,
                          GSettingsValue form, const char* wanted) {
    const char* options = "picture-options";
    if (!IsStringKey(gio, schema, options) || !gio.g_settings_is_writable(settings, options)) return;
    TextPointer current = TextOf(gio, gio.g_settings_get_string(settings, options));
    const std::string now = current ? current.get() : "";
    if (!wanted) {
        TextPointer shown = TextOf(gio, gio.g_settings_get_string(settings, key));
        if (now == "none" || (now == "spanned" && IsComposedPicture(FileOfValue(gio, form, shown.get()))))
            wanted = "zoom";
    }
    if (wanted && now != wanted && AcceptsValue(gio, schema, options, wanted))
        gio.g_settings_set_string(settings, options, wanted);
}

// A schema that is not installed would abort the process when opened, so it
// is looked up first.
SchemaPointer LookUpSchema(const GioFunctions& gio, const char* schemaId) {
    GSettingsSchemaSource* source = gio.g_settings_schema_source_get_default();
    return SchemaPointer(source ? gio.g_settings_schema_source_lookup(source, schemaId, TRUE) : nullptr,
                         gio.g_settings_schema_unref);
}

// dconf tells of a write it could not deliver (no session bus, no dconf
// service) only by a GLib warning from its own thread, often after
// g_settings_sync has returned. The program reports its failures in its own
// words, so those warnings are kept for that report instead of printed.
class DconfWarnings {
public:
    static DconfWarnings& Instance(const GioFunctions& gio) {
        static DconfWarnings* warnings = [&] {
            auto* created = new DconfWarnings(gio.g_log_writer_default);
            gio.g_log_set_writer_func(&DconfWarnings::Write, created, nullptr);
            return created;
        }();
        return *warnings;
    }

    unsigned long Count() {
        std::lock_guard<std::mutex> hold(mutex_);
        return count_;
    }

    // The first warning after `seen` warnings, waiting a moment for it; ""
    // when none comes.
    std::string After(unsigned long seen) {
        std::unique_lock<std::mutex> hold(mutex_);
        arrived_.wait_for(hold, std::chrono::seconds(2), [&] { return count_ > seen; });
        return count_ > seen ? last_ : std::string();
    }

private:
    explicit DconfWarnings(decltype(&::g_log_writer_default) passOn) : passOn_(passOn) {}

    static GLogWriterOutput Write(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
        const char* domain = nullptr;
        const char* message = nullptr;
        for (gsize i = 0; i < count; ++i) {
            if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0) domain = static_cast<const char*>(fields[i].value);
            if (std::strcmp(fields[i].key, "MESSAGE") == 0) message = static_cast<const char*>(fields[i].value);
        }
        auto* self = static_cast<DconfWarnings*>(data);
        if (!domain || std::strcmp(domain, "dconf") != 0 || !(level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL)))
            return self->passOn_(level, fields, count, data);
        {
            std::lock_guard<std::mutex> hold(self->mutex_);
            self->last_ = message ? message : "";
            ++self->count_;
        }
        self->arrived_.notify_all();
        return G_LOG_WRITER_HANDLED;
    }

    const decltype(&::g_log_writer_default) passOn_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    unsigned long count_ = 0;
    std::string last_;
};

}  // namespace

std::string ReadGSettingsText(const char* schemaId, const char* key) {
    Status opened;
    const GioFunctions* gio = OpenGio(opened);
    if (!gio) return {};
    SchemaPointer schema = LookUpSchema(*gio, schemaId);
    if (!schema || !IsStringKey(*gio, schema.get(), key)) return {};
    SettingsPointer settings = SettingsOf(*gio, schema.get());
    TextPointer text = TextOf(*gio, gio->g_settings_get_string(settings.get(), key));
    return text ? text.get() : "";
}

Status SetWallpaperThroughGSettings(const char* schemaId, const char* key, GSettingsValue form,
                                    const std::string& path, const char* pictureOptions) {
    Status opened;
    const GioFunctions* gio = OpenGio(opened);
    if (!gio) return opened;
    SchemaPointer schema = LookUpSchema(*gio, schemaId);
    if (!schema) return Status::Failure(std::string("the GSettings schema ") + schemaId + " is not installed");
    if (!IsStringKey(*gio, schema.get(), key))
        return Status::Failure(std::string("the GSettings schema ") + schemaId + " has no text key " + key);

    std::string value;
    if (form == GSettingsValue::FileUri) {
        GError* error = nullptr;
        TextPointer uri = TextOf(*gio, gio->g_filename_to_uri(path.c_str(), nullptr, &error));
        if (!uri) {
            std::string message = error ? error->message : "not an absolute path";
            gio->g_clear_error(&error);
            return Status::Failure(path + ": " + message);
        }
        value = uri.get();
    } else {
        // GSettings holds text only; a file name in another encoding cannot be stored.
        if (!gio->g_utf8_validate(path.data(), static_cast<gssize>(path.size()), nullptr))
            return Status::Failure(path + ": the desktop stores only UTF-8 file names");
        value = path;
    }

    DconfWarnings& warnings = DconfWarnings::Instance(*gio);
    const unsigned long warningsBefore = warnings.Count();
    SettingsPointer settings = SettingsOf(*gio, schema.get());
    // All keys go to the settings store as one change: one message, one write.
    gio->g_settings_delay(settings.get());
    if (!gio->g_settings_is_writable(settings.get(), key))
        return Status::Failure(std::string(schemaId) + " " + key + " is locked by the administrator");
    // Read before the picture changes: what the desktop showed decides.
    ChoosePictureOptions(*gio, settings.get(), schema.get(), key, form, pictureOptions);
    if (!gio->g_settings_set_string(settings.get(), key, value.c_str()))
        return Status::Failure(std::string("cannot write ") + schemaId + " " + key);

    // Newer GNOME keeps a second picture for the dark style; without it the
    // old picture would come back when the style changes.
    std::string darkKey = std::string(key) + "-dark";
    if (IsStringKey(*gio, schema.get(), darkKey.c_str()) && gio->g_settings_is_writable(settings.get(), darkKey.c_str()))
        gio->g_settings_set_string(settings.get(), darkKey.c_str(), value.c_str());

    gio->g_settings_apply(settings.get());
    // The unattended change ends right after this; the value must be stored
    // first. A store that cannot be reached (dconf without a session bus)
    // drops the change and only then does the value read back unchanged.
    gio->g_settings_sync();
    settings.reset();
    if (ReadGSettingsText(schemaId, key) != value) {
        std::string reason = warnings.After(warningsBefore);
        return Status::Failure(std::string(schemaId) + " " + key + " was not stored" +
                               (reason.empty() ? std::string() : ": " + reason));
    }
    return Status::Ok();
}

}  // namespace hinatamado::platform::freedesktop
