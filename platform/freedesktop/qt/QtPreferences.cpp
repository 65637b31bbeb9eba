// The per-user program settings on freedesktop systems: Qt's settings file
// for the organisation and application named by the caller
// (~/.config/APPLICATION/APPLICATION.conf), a group per section.
#include <QSettings>

#include "platform/freedesktop/qt/QtFacilities.h"

namespace hinatamado::platform::freedesktop {
namespace {

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Holds no state: each call opens its own QSettings for the application it is given.
class QtPreferences final : public Preferences {
public:
    std::string GetSetting(const std::string& application, const std::string& section, const std::string& key,
                           const std::string& fallback) override {
        QSettings store(FromUtf8(application), FromUtf8(application));
        // The slash makes the section a group, so section "View" and key "Zoom" become Zoom under
        // [View].
        const QVariant value = store.value(FromUtf8(section + "/" + key));
        // Only a key that is absent gives an invalid value; one stored as an empty string comes
        // back empty, without the fallback.
        if (!value.isValid()) return fallback;
        return value.toString().toStdString();
    }

    Status SaveSetting(const std::string& application, const std::string& section, const std::string& key,
                       const std::string& value) override {
        QSettings store(FromUtf8(application), FromUtf8(application));
        store.setValue(FromUtf8(section + "/" + key), FromUtf8(value));
        // setValue changes only memory. Writing out now lets the status below tell of a failed
        // write, which would otherwise surface after the return.
        store.sync();
        if (store.status() != QSettings::NoError)
            return Status::Failure(store.fileName().toStdString() + ": the setting could not be stored");
        return Status::Ok();
    }
};

}  // namespace

std::unique_ptr<Preferences> CreateQtPreferences() { return std::make_unique<QtPreferences>(); }

}  // namespace hinatamado::platform::freedesktop
