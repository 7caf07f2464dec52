#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace corvana::test {

// A print scheduler of the test's own: cupsd on a socket in a temporary folder, with one queue
// ("corvana-test", A4, the PDF printer model) that writes each job into a file there. Programs
// run with environment() see that queue as their only and default printer, so a test never
// reaches a printer of this machine. Skipped, with the reason, where cupsd cannot run.
class PrivateCups
{
public:
    static constexpr const char* kQueue = "corvana-test";

    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    bool ready() const { return why_.isEmpty(); }
    // Why there is no scheduler.
    QString whyNot() const { return why_; }
    // This process's environment pointed at the scheduler, with no printer named by the user.
    QProcessEnvironment environment() const;
    // Sets environment() in this process for the children it starts; undone by the destructor.
    void exportEnvironment();
    // The file the queue wrote, once no job is left; empty when none came within the time.
    QString waitForOutput(int timeoutMs);

private:
    bool start();
    // A CUPS client command against this scheduler; its output, or nothing on failure.
    std::optional<QByteArray> client(const QString& program, const QStringList& arguments) const;
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    QProcess cupsd_;
    QString why_;
    QProcessEnvironment saved_;
    bool exported_ = false;
};

} // namespace corvana::test
