#include "platform/serial/SerialPortManager.h"

#include "platform/serial/SerialPort.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSerialPortInfo>

namespace corvana {

namespace {

// "/dev/pts/3" is shown as "pts/3", as the system list shows "/dev/ttyUSB0" as "ttyUSB0".
QString displayNameForPath(const QString& path)
{
    return path.startsWith(QLatin1String("/dev/")) ? path.mid(5) : path;
}

} // namespace

SerialPortManager& SerialPortManager::shared()
{
    static SerialPortManager* manager = [] {
        auto* m = new SerialPortManager;
        if (auto* app = QCoreApplication::instance())
            m->moveToThread(app->thread());
        return m;
    }();
    return *manager;
}

std::vector<SerialPortManager::Entry> SerialPortManager::readSystemList() const
{
    std::vector<Entry> entries;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        entries.push_back({info.systemLocation(), info.portName()});
    for (const QString& path : extraPaths_) {
        if (QFileInfo::exists(path))
            entries.push_back({path, displayNameForPath(path)});
    }
    return entries;
}

std::shared_ptr<SerialPort> SerialPortManager::portFor(const Entry& entry)
{
    if (auto port = ports_[entry.path].lock())
        return port;
    auto port = SerialPort::create(entry.path, entry.name);
    ports_[entry.path] = port;
    return port;
}

std::vector<std::shared_ptr<SerialPort>> SerialPortManager::availablePorts()
{
    std::vector<std::shared_ptr<SerialPort>> listed;
    std::vector<std::shared_ptr<SerialPort>> vanished;
    QStringList added;
    QStringList removed;
    {
        std::scoped_lock lock(mutex_);
        QStringList paths;
        for (const Entry& entry : readSystemList()) {
            if (paths.contains(entry.path))
                continue;
            paths << entry.path;
            listed.push_back(portFor(entry));
        }
        for (const QString& path : paths) {
            if (!lastPaths_.contains(path))
                added << path;
        }
        for (const QString& path : lastPaths_) {
            if (paths.contains(path))
                continue;
            removed << path;
            if (auto port = ports_[path].lock(); port && port->isOpen())
                vanished.push_back(port);
        }
        lastPaths_ = paths;
        std::erase_if(ports_, [](const auto& kv) { return kv.second.expired(); });
    }
    for (const auto& port : vanished)
        port->notifyRemovedFromSystem();
    if (!removed.isEmpty())
        emit portsDisconnected(removed);
    if (!added.isEmpty())
        emit portsConnected(added);
    return listed;
}

std::shared_ptr<SerialPort> SerialPortManager::portWithPath(const QString& path)
{
    std::scoped_lock lock(mutex_);
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (info.systemLocation() == path)
            return portFor({path, info.portName()});
    }
    return portFor({path, displayNameForPath(path)});
}

void SerialPortManager::addPortPath(const QString& path)
{
    std::scoped_lock lock(mutex_);
    if (!extraPaths_.contains(path))
        extraPaths_ << path;
}

void SerialPortManager::removePortPath(const QString& path)
{
    std::scoped_lock lock(mutex_);
    extraPaths_.removeAll(path);
}

} // namespace corvana
