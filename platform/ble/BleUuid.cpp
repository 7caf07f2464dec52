#include "platform/ble/BleUuid.h"

namespace corvana {

QString bleUuidString(const QBluetoothUuid& uuid)
{
    bool isShort = false;
    const quint16 shortUuid = uuid.toUInt16(&isShort);
    if (isShort)
        return QStringLiteral("%1").arg(shortUuid, 4, 16, QLatin1Char('0')).toUpper();
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

QBluetoothUuid bleUuidFromString(const QString& text)
{
    if (text.size() == 4) {
        bool ok = false;
        const auto shortUuid = static_cast<quint16>(text.toUInt(&ok, 16));
        if (ok)
            return QBluetoothUuid(shortUuid);
    }
    return QBluetoothUuid(QUuid::fromString(text));
}

} // namespace corvana
