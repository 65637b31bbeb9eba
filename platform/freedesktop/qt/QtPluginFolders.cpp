#include "platform/freedesktop/qt/QtPluginFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdlib>
#include <optional>

namespace hinatamado::platform::freedesktop {
namespace {

// As Qt names the executable's folder (QCoreApplication::applicationDirPath).
QString ExecutableFolder() {
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return executable.isEmpty() ? QString() : QDir(QFileInfo(executable).path()).canonicalPath();
}

bool NamedByUser(const QByteArray& pluginPath, const QString& folder) {
    for (const QByteArray& entry : pluginPath.split(':'))
        if (!entry.isEmpty() && QDir(QFile::decodeName(entry)).canonicalPath() == folder) return true;
    return false;
}

// The folders Qt may take plug-ins from: the user's QT_PLUGIN_PATH and Qt's
// own installed folder, as Qt lists them before the application object
// exists (QLibraryInfo then has Qt's installed paths; no qt.conf beside the
// executable is read yet). The executable's folder stays only where the
// user names it.
const QStringList& PluginFolders() {
    static const QStringList folders = [] {
        const QString folder = ExecutableFolder();
        const char* named = std::getenv("QT_PLUGIN_PATH");
        const std::optional<QByteArray> userPath = named ? std::optional<QByteArray>(named) : std::nullopt;
        if (folder.isEmpty() || (userPath && NamedByUser(*userPath, folder))) return QCoreApplication::libraryPaths();
        QStringList paths;
        if (QCoreApplication::instance()) {
            paths = QCoreApplication::libraryPaths();
        } else {
            // Making the application object, Qt adds the executable's
            // folder again unless that folder was in its list before and
            // setLibraryPaths() left it out: for this first look only, the
            // folder is named as the user's own would be.
            QByteArray withFolder = userPath ? *userPath : QByteArray();
            if (!withFolder.isEmpty()) withFolder += ':';
            withFolder += QFile::encodeName(folder);
            setenv("QT_PLUGIN_PATH", withFolder.constData(), 1);
            paths = QCoreApplication::libraryPaths();
            if (userPath)
                setenv("QT_PLUGIN_PATH", userPath->constData(), 1);
            else
                unsetenv("QT_PLUGIN_PATH");
        }
        paths.removeAll(folder);
        return paths;
    }();
    return folders;
}

}  // namespace

void KeepQtPluginsInQtsOwnFolders() { QCoreApplication::setLibraryPaths(PluginFolders()); }

void KeepQtPluginsInQtsOwnFoldersWithApplication() {
    if (QCoreApplication::libraryPaths() != PluginFolders()) QCoreApplication::setLibraryPaths(PluginFolders());
}

}  // namespace hinatamado::platform::freedesktop
