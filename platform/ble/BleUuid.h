#pragma once

#include <QBluetoothUuid>
#include <QString>

namespace corvana {

// UUID text as the layer passes it: "FEFB" for a 16-bit UUID on the Bluetooth base,
// upper-case 8-4-4-4-12 text otherwise.
QString bleUuidString(const QBluetoothUuid& uuid);
QBluetoothUuid bleUuidFromString(const QString& text);

} // namespace corvana
