#include "platform/zip/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <minizip/zip.h>

#include <gtest/gtest.h>

#include <ostream>

namespace corvana {
namespace {

// An archive of three entries: 100 bytes of "a", 100 of "b" and 100 of "c".
void writeThreeEntries(const QString& path)
{
    zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const char name : {'a', 'b', 'c'}) {
        const QByteArray data(100, name);
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip(zip, QByteArray(1, name).constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      Z_DEFLATED, Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, data.constData(), unsigned(data.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

struct LimitCase
{
    const char* label;
    ZipArchive::Limits limits;
    bool accepted;
    QStringList unpacked; // when accepted
};

void PrintTo(const LimitCase& c, std::ostream* out)
{
    *out << c.label;
}

class ZipLimits : public ::testing::TestWithParam<LimitCase>
{
};

TEST_P(ZipLimits, HoldEachEntryAndTheWholeArchive)
{
    QTemporaryDir root;
    const QString archive = root.filePath("three.zip");
    writeThreeEntries(archive);
    ASSERT_TRUE(QDir(root.path()).mkpath("out"));
    QString error;
    EXPECT_EQ(ZipArchive::extract(archive, root.filePath("out"), GetParam().limits, &error), GetParam().accepted)
        << error.toStdString();
    EXPECT_EQ(error.isEmpty(), GetParam().accepted) << error.toStdString();
    EXPECT_EQ(QDir(root.filePath("out")).entryList(QDir::Files), GetParam().unpacked)
        << "a refused archive leaves nothing";
}

ZipArchive::Limits limits(std::initializer_list<std::pair<QString, qint64>> entries, QSet<QString> skipped = {},
                          qint64 total = std::numeric_limits<qint64>::max())
{
    ZipArchive::Limits made;
    for (const auto& [name, bytes] : entries)
        made.entryBytes.insert(name, bytes);
    made.skipped = std::move(skipped);
    made.totalBytes = total;
    return made;
}

INSTANTIATE_TEST_SUITE_P(
    Zip, ZipLimits,
    ::testing::Values(LimitCase{"all_within", limits({{"a", 100}, {"b", 100}, {"c", 100}}, {}, 300), true,
                                {"a", "b", "c"}},
                      LimitCase{"one_entry_too_large", limits({{"a", 100}, {"b", 99}, {"c", 100}}), false, {}},
                      // Each entry within its own limit, the three together above the total.
                      LimitCase{"total_exceeded", limits({{"a", 100}, {"b", 100}, {"c", 100}}, {}, 299), false, {}},
                      LimitCase{"skipped_entries_stay_packed_and_count_nothing",
                                limits({{"b", 100}}, {"a", "c"}, 100), true, {"b"}},
                      LimitCase{"a_name_neither_unpacked_nor_skipped", limits({{"a", 100}, {"b", 100}}), false,
                                {}}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace corvana
