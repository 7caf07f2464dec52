#include "ecgtools/controls/StandardPictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QtMath>

namespace corvana {

namespace {

qreal screenPixelRatio()
{
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    return screen ? screen->devicePixelRatio() : 1.0;
}

} // namespace

QString StandardPictures::path(const QString& folder, const QString& name)
{
    return QStringLiteral(":/Tolvane.bundle/%1.bundle/%2.svg").arg(folder, name);
}

QImage StandardPictures::picture(const QString& folder, const QString& name, const QSizeF& size)
{
    if (size.isEmpty())
        return QImage();
    QSvgRenderer renderer(path(folder, name));
    if (!renderer.isValid())
        return QImage();
    const qreal ratio = screenPixelRatio();
    QImage image(qCeil(size.width() * ratio), qCeil(size.height() * ratio), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    return image;
}

} // namespace corvana
