#pragma once

#include <QByteArray>
#include <QTemporaryDir>

namespace corvana::test {

// Points CORVANA_DOCUMENTS at a fresh temporary folder for the life of the object,
// so a test sees an empty Documents folder and leaves nothing behind.
class TempDocuments
{
public:
    TempDocuments();
    ~TempDocuments();
    TempDocuments(const TempDocuments&) = delete;
    TempDocuments& operator=(const TempDocuments&) = delete;

    // Whether the folder was made; where not (no usable temporary folder), why not.
    bool made() const { return dir_.isValid(); }
    QString problem() const { return dir_.errorString(); }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool hadPrevious_ = false;
};

} // namespace corvana::test
