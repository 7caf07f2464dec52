#pragma once

#include "libs/stagora/ProtocolDBManager.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempDocuments.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <unistd.h>

#include <initializer_list>
#include <ostream>
#include <vector>

namespace corvana {

inline void PrintTo(ProtocolDBResult result, std::ostream* out)
{
    *out << "result " << int(result);
}

namespace test {

// One stage row as a test writes it.
struct Stage
{
    int second;
    float load;
    float grade = 0.0f;
    int toTarget = 10;
};

inline ProtocolElements stages(std::initializer_list<Stage> list)
{
    ProtocolElements rows;
    for (const Stage& s : list) {
        auto row = std::make_shared<ZKStressProtocolElement>();
        row->stage = int(rows.size()) + 1;
        row->second = s.second;
        row->kmh_or_w = s.load;
        row->grade = s.grade;
        row->toTarget = s.toTarget;
        row->BPFirst = row->PrintFirst = s.second / 2;
        row->BPRepeat = row->PrintRepeat = -1;
        rows.append(row);
    }
    return rows;
}

// Independent copies, so a test can change rows without touching what it compares against.
inline ProtocolElements copied(const ProtocolElements& rows)
{
    ProtocolElements copies;
    for (const auto& row : rows)
        copies.append(std::make_shared<ZKStressProtocolElement>(*row));
    return copies;
}

// What a write returned and what its completion was handed; they must agree, and the
// completion must have run exactly once before the call returned.
struct Answer
{
    ProtocolDBResult returned;
    std::vector<ProtocolDBResult> completed;
};

template <typename Call>
Answer answerOf(Call call)
{
    Answer answer;
    answer.returned = call([&answer](ProtocolDBResult result) { answer.completed.push_back(result); });
    return answer;
}

inline void expectAnswer(const Answer& answer, ProtocolDBResult expected)
{
    EXPECT_EQ(answer.returned, expected);
    EXPECT_EQ(answer.completed, std::vector<ProtocolDBResult>{expected});
}

// A manager on a temporary Documents folder, opened as the program does at launch.
class OpenedProtocolDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qtApp();
        db.initDataBase();
    }

    TempDocuments docs;
    ProtocolDBManager db;
};

// A connection of the test's own to a database file, for writing old or foreign files and
// reading what the library left behind.
class RawDatabase
{
public:
    explicit RawDatabase(const QString& path)
    {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db_.setDatabaseName(path);
        EXPECT_TRUE(db_.open());
    }
    ~RawDatabase()
    {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(kName);
    }

    // Runs a script whose statements end with a semicolon at a line end.
    void run(const QString& script)
    {
        for (const QString& statement : script.split(QStringLiteral(";\n"), Qt::SkipEmptyParts)) {
            QSqlQuery query(db_);
            EXPECT_TRUE(query.exec(statement)) << statement.toStdString();
        }
    }
    int userVersion()
    {
        QSqlQuery query(db_);
        return query.exec(QStringLiteral("PRAGMA user_version")) && query.next() ? query.value(0).toInt() : -1;
    }

private:
    static inline const QString kName = QStringLiteral("stagora-test-raw");
    QSqlDatabase db_;
};

// Makes a folder unwritable for this thread for the object's life. Root passes over file
// modes, so as root the thread also checks files as the unprivileged user "nobody".
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString& path)
        : path_(path)
    {
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                         | QFile::ReadOther | QFile::ExeOther);
        if (geteuid() == 0) {
            // The program keeps its files to their owner: nobody, of root's group still, reads them
            // as the owner would.
            const QDir folder(path_);
            for (const QString& file : folder.entryList(QDir::Files | QDir::Hidden))
                QFile::setPermissions(folder.filePath(file),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            setfsuid(kNobody);
        }
    }
    ~ReadOnlyFolder()
    {
        if (geteuid() == 0)
            setfsuid(0);
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool isReadOnly() const
    {
        QFile probe(path_ + QStringLiteral("/probe"));
        return !probe.open(QIODevice::WriteOnly);
    }

private:
    static constexpr uid_t kNobody = 65534;
    QString path_;
};

} // namespace test
} // namespace corvana
