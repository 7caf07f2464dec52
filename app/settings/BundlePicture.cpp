#include "app/settings/BundlePicture.h"

#include <QIcon>
#include <QString>

namespace corvana {

QImage bundlePicture(const char* bundle, const char* name, const QSize& size)
{
    const QString path = QStringLiteral(":/%1.bundle/%2.svg").arg(QLatin1String(bundle), QLatin1String(name));
    return QIcon(path).pixmap(size).toImage();
}

} // namespace corvana
