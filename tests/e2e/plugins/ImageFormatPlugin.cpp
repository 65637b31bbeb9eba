// A picture reader for the formats the window module leaves to Qt.
#include <QImageIOPlugin>

#include "MarkWhenLoaded.h"

HINATAMADO_MARK_WHEN_LOADED("imageformats")

class MarkingImageFormat : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "imageformat.json")

public:
    Capabilities capabilities(QIODevice*, const QByteArray&) const override { return CanRead; }
    QImageIOHandler* create(QIODevice*, const QByteArray&) const override { return nullptr; }
};

#include "ImageFormatPlugin.moc"
