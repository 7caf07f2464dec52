#include "protocolui/EditorPictures.h"

#include "protocolui/ProtocolEditorLog.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QtMath>

namespace corvana {

QImage EditorPictures::picture(const QString& name, const QSizeF& size)
{
    if (size.isEmpty())
        return QImage();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    QImageReader reader(QStringLiteral(":/Pravelo.bundle/%1.svg").arg(name));
    reader.setScaledSize(QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio)));
    QImage image = reader.read();
    if (image.isNull()) {
        qCWarning(lcProtocolEditor) << "the editor's picture" << name << "is missing:" << reader.errorString();
        return image;
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace corvana
