#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace corvana {

class SerialPort;

// The machine's serial ports, read on demand. The same path always gives the same port
// object while anyone holds it, so a driver's notices survive a re-read of the list.
// Thread: any; the change signals are emitted on the thread that reads the list.
class SerialPortManager : public QObject
{
    Q_OBJECT
public:
    static SerialPortManager& shared();

    // Reads the list afresh: the system's ports, then the added paths that still exist.
    // Ports that have gone and are still open get their removal notice and close.
    std::vector<std::shared_ptr<SerialPort>> availablePorts();

    // The port object for a path, listed or not (e.g. a pseudo-terminal).
    std::shared_ptr<SerialPort> portWithPath(const QString& path);

    // Device paths the system does not enumerate (pseudo-terminals of simulators) that are
    // listed for as long as they exist.
    void addPortPath(const QString& path);
    void removePortPath(const QString& path);

signals:
    void portsConnected(const QStringList& paths);
    void portsDisconnected(const QStringList& paths);

private:
    SerialPortManager() = default;

    struct Entry
    {
        QString path;
        QString name;
    };
    std::vector<Entry> readSystemList() const;
    std::shared_ptr<SerialPort> portFor(const Entry& entry);

    std::mutex mutex_; // guards everything below
    QStringList extraPaths_;
    QStringList lastPaths_;
    std::map<QString, std::weak_ptr<SerialPort>> ports_;
};

} // namespace corvana
