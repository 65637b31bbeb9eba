// A platform theme for the key Qt tries on every X11 session ("generic"),
// which no package installs. The interface's name is QPA's
// (QPlatformThemeFactoryInterface_iid in qpa/qplatformthemeplugin.h).
#include <QObject>
#include <QtPlugin>

#include "MarkWhenLoaded.h"

HINATAMADO_MARK_WHEN_LOADED("platformthemes")

class MarkingTheme : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformThemeFactoryInterface.5.1" FILE "theme.json")
};

#include "ThemePlugin.moc"
