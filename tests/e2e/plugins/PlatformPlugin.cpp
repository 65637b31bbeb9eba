// A platform plug-in for X11 (QPlatformIntegrationFactoryInterface_iid in
// qpa/qplatformintegrationplugin.h).
#include <QObject>
#include <QtPlugin>

#include "MarkWhenLoaded.h"

HINATAMADO_MARK_WHEN_LOADED("platforms")

class MarkingPlatform : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3" FILE "platform.json")
};

#include "PlatformPlugin.moc"
