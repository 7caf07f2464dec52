#pragma once

#include "tests/support/TempDocuments.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvana::test {

// A Documents folder for the import's output and a folder of the text files it reads.
class TextImportFolders : public testing::Test
{
protected:
    // Writes a text file to import; returns its path.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = source.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    TempDocuments docs;
    QTemporaryDir source;
};

} // namespace corvana::test
