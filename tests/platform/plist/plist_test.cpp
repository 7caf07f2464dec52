/*
 * Exercises the property list reader and writer two ways: through files, with writeFile and
 * readFile, and through bytes in memory, with toXml and fromBytes. Good values go out and must
 * come back equal; hostile or damaged ones are built as raw bytes, since the writer would not
 * produce them, and must end in an invalid QVariant plus an error text. Binary input comes from
 * fixed hex samples or from binaryPlist(), which lays out header, objects, offset table and
 * trailer. The tests on files share a fixture with its own temporary folder; the others keep no
 * state between them.
 */
#include "platform/plist/PlistDict.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/FileSizeLimit.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QPoint>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bit>
#include <limits>

namespace corvana {

// Readable failure messages and test names for QVariant parameters.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QVariant& value, std::ostream* out)
{
    QString text;
    // The temporary QDebug is destroyed at the end of this statement, which flushes it into `text`
    // before the next line reads it.
    QDebug(&text) << value;
    *out << text.toStdString();
}
QT_END_NAMESPACE

using corvana::PlistDict;
using corvana::PropertyList;

namespace {

// The instant stored under "when" in the binary sample below, so one constant serves both the
// binary and the XML comparisons.
const QDateTime kMarchNoon(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);

// Made by Python's plistlib (binary format, keys unsorted):
// {"zulu": 1, "alpha": [True, -7, 2.5, "Grüße"], "when": 2024-03-01 12:00 UTC, "blob": 00 01 ff}
const QByteArray kBinaryPlist = QByteArray::fromHex(
    "62706c6973743030d40102030405060b0c547a756c7555616c706861547768656e54626c6f621001a407"
    "08090a0913fffffffffffffff9234004000000000000650047007200fc00df00653341c5c8fd60000000"
    "430001ff0811161c2126282d2e37404b540000000000000101000000000000000d000000000000000000"
    "00000000000058");

// A binary plist from its objects in hex (blanks allowed), the first the top one: offsets of
// four bytes, references of refBytes.
QByteArray binaryPlist(const QList<QByteArray>& objects, int refBytes = 1)
{
    // Offsets in the table count from the first byte of the file, so the header has to be in place
    // before the first object is measured: that object lies at offset 8.
    QByteArray bytes("bplist00");
    QByteArray table;
    for (const QByteArray& object : objects) {
        // Taken before the object is appended, so it is the object's start. The table is gathered
        // as hex text, eight digits for four big-endian bytes: after "a101" at 8, the second
        // object gets "0000000a".
        table.append(QByteArray::number(quint32(bytes.size()), 16).rightJustified(8, '0'));
        // The inner copy is there because replace() changes its array in place and `object` is
        // const.
        bytes.append(QByteArray::fromHex(QByteArray(object).replace(' ', "")));
    }
    const qsizetype tableAt = bytes.size();
    bytes.append(QByteArray::fromHex(table));
    // Sixteen hex digits, padded with zeros: eight big-endian bytes once decoded.
    const auto be64 = [](quint64 v) { return QByteArray::number(v, 16).rightJustified(16, '0'); };
    // The 32-byte trailer: six zero bytes, the width of an offset (4), the width of a reference,
    // then the object count, the index of the top object (0) and the table's offset, eight bytes
    // each. refBytes is only declared here; the references inside the objects must already be
    // written in that width, or the reader splits them wrongly.
    bytes.append(QByteArray::fromHex("000000000000" + QByteArray::number(4, 16).rightJustified(2, '0')
                                     + QByteArray::number(refBytes, 16).rightJustified(2, '0')
                                     + be64(quint64(objects.size())) + be64(0) + be64(quint64(tableAt))));
    return bytes;
}

// Each test gets its own instance and so its own folder, which goes away with its files when the
// test ends. Names can be reused between tests.
class PlistFiles : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    // A failed ASSERT in here leaves only this helper, not the test that called it. The file is
    // closed, and its bytes flushed, as the function returns, so a test may read it straight
    // after.
    void writeRaw(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private:
    QTemporaryDir dir_;
};

} // namespace

class PlistRoundTrip : public PlistFiles, public ::testing::WithParamInterface<QVariant>
{
};

TEST_P(PlistRoundTrip, WrittenValueReadsBackEqual)
{
    QString error;
    ASSERT_TRUE(PropertyList::writeFile(path("value.plist"), GetParam(), &error)) << error.toStdString();
    const QVariant back = PropertyList::readFile(path("value.plist"), &error);
    // An empty string, list or map is still a valid QVariant, so this tells a failed read from an
    // empty value that was read correctly.
    ASSERT_TRUE(back.isValid()) << error.toStdString();
    EXPECT_EQ(back, GetParam());
}

// Covers the ends of the simple types: the largest qint64, doubles that need their full precision,
// and empty strings, data and containers. The byte array is given its length of 4 because it
// starts with a NUL, where a plain C string would end.
INSTANTIATE_TEST_SUITE_P(
    EveryType, PlistRoundTrip,
    ::testing::Values(QVariant(QStringLiteral("Grüße <&> \"ok\"")), QVariant(QString()),
                      QVariant(qint64(-42)), QVariant(std::numeric_limits<qint64>::max()),
                      QVariant(0.1), QVariant(-1.5e-300), QVariant(true), QVariant(false),
                      QVariant(kMarchNoon), QVariant(QDateTime(QDate(1990, 7, 4), QTime(23, 59, 59), Qt::UTC)),
                      QVariant(QByteArray("\x00\x01\xfe\xff", 4)), QVariant(QByteArray()),
                      QVariant(QVariantList{}), QVariant(QVariantMap{}),
                      QVariant(QVariantMap{{"b", QVariantList{1LL, "two", 3.5}},
                                           {"a", QVariantMap{{"nested", true}}}})));

TEST_F(PlistFiles, OrderedDictionaryKeepsKeyOrderThroughAFile)
{
    // The keys stand in an order that sorting would change, here and in the outer dictionary, so a
    // reader that sorts cannot pass by luck. `inner` is stored both directly and within an array,
    // which covers ordering on both paths.
    const PlistDict inner{{"z", 1LL}, {"y", 2LL}};
    const PlistDict dict{{"zeta", QVariant::fromValue(inner)},
                         {"alpha", QVariantList{QVariant::fromValue(inner)}},
                         {"mid", QStringLiteral("x")}};
    ASSERT_TRUE(PropertyList::writeFile(path("ordered.plist"), QVariant::fromValue(dict)));

    const QVariant back = PropertyList::readFile(path("ordered.plist"), nullptr,
                                                 PropertyList::Dictionaries::KeepKeyOrder);
    ASSERT_EQ(back.metaType(), QMetaType::fromType<PlistDict>());
    EXPECT_EQ(back.value<PlistDict>(), dict);
    EXPECT_EQ(back.value<PlistDict>().keys(), (QStringList{"zeta", "alpha", "mid"}));

    // Without the option the same file gives plain maps, which sort by key, down to the nested
    // dictionary.
    const QVariant asMap = PropertyList::readFile(path("ordered.plist"));
    EXPECT_EQ(asMap.toMap(), dict.toMap());
    EXPECT_EQ(asMap.toMap().value("zeta").toMap().value("y").toLongLong(), 2);
}

TEST(PlistBytes, StringListIsWrittenAsArray)
{
    // A QStringList is a different metatype from a QVariantList; it comes back as the latter,
    // because a property list has one kind of array.
    const QByteArray xml = PropertyList::toXml(QStringList{"a", "b"});
    EXPECT_EQ(PropertyList::fromBytes(xml), (QVariantList{"a", "b"}));
}

TEST(PlistBytes, ReadsBinaryPlistInFileOrder)
{
    QString error;
    const QVariant value = PropertyList::fromBytes(kBinaryPlist, &error,
                                                   PropertyList::Dictionaries::KeepKeyOrder);
    ASSERT_TRUE(value.isValid()) << error.toStdString();
    const PlistDict dict = value.value<PlistDict>();
    // File order, not sorted order: sorted, "alpha" would come first.
    EXPECT_EQ(dict.keys(), (QStringList{"zulu", "alpha", "when", "blob"}));
    EXPECT_EQ(dict.value("zulu").toLongLong(), 1);
    EXPECT_EQ(dict.value("alpha"), (QVariantList{true, qint64(-7), 2.5, QStringLiteral("Grüße")}));
    EXPECT_EQ(dict.value("when").toDateTime(), kMarchNoon);
    EXPECT_EQ(dict.value("blob").toByteArray(), QByteArray::fromHex("0001ff"));
}

// libplist aborts when its copying string accessor meets a NUL; a stored file must not do that.
// (libplist itself keeps the text up to the NUL.)
TEST(PlistBytes, StringHoldingNulIsReadWithoutAbort)
{
    const QByteArray binary = QByteArray::fromHex( // plistlib: ["a\0b"]
        "62706c6973743030a10153610062080a000000000000010100000000000000020000000000000000000000"
        "000000000e");
    const QVariantList list = PropertyList::fromBytes(binary).toList();
    ASSERT_EQ(list.size(), 1);
    // Only the text before the NUL is required, so the outcome is the same whether the rest is
    // kept or cut.
    EXPECT_TRUE(list[0].toString().startsWith(QLatin1Char('a')));
}

// A dictionary whose one key is the UTF-16 string "é" U+0000, value true: libplist keeps the key
// as a C string with the stored length 3, and its key accessor asserts length == strlen.
const QByteArray kKeyWithNul = QByteArray::fromHex(
    "62706c6973743030d101026200e9000009080b100000000000000101000000000000000300000000000000000000"
    "000000000011");

TEST_F(PlistFiles, DictionaryKeyHoldingNulIsRefusedWithoutAbort)
{
    // Guards the sample itself: 8 bytes of header, 9 of objects (3 + 5 + 1), 3 offsets and 32 of
    // trailer make 52. A slip in the hex could otherwise be refused for a reason that has nothing
    // to do with the NUL.
    ASSERT_EQ(kKeyWithNul.size(), 52);
    writeRaw("nul-key.plist", kKeyWithNul);
    QString error;
    EXPECT_FALSE(PropertyList::readFile(path("nul-key.plist"), &error).isValid());
    EXPECT_TRUE(error.contains("nul-key.plist")) << error.toStdString();
    EXPECT_TRUE(error.contains("NUL")) << error.toStdString();

    // The same key as an ASCII string "a" 00 "b", and as the key of a nested dictionary.
    const QByteArray ascii = binaryPlist({"d10102", "53610062", "09"});
    // Read in key order here and as plain maps for the nested case, so the refusal holds in both
    // modes.
    EXPECT_FALSE(PropertyList::fromBytes(ascii, &error, PropertyList::Dictionaries::KeepKeyOrder).isValid());
    EXPECT_TRUE(error.contains("NUL")) << error.toStdString();
    // Object 0 is an array holding object 1, a dictionary whose key is object 2 and whose value is
    // object 3.
    const QByteArray nested = binaryPlist({"a101", "d10203", "6200e90000", "09"});
    EXPECT_FALSE(PropertyList::fromBytes(nested, &error).isValid());
    EXPECT_TRUE(error.contains("NUL")) << error.toStdString();

    // A NUL-free key of the same shape reads as before.
    const QByteArray fine = binaryPlist({"d10102", "6200e90041", "09"});
    // U+0041 stands where U+0000 stood, so the NUL alone accounts for the refusals above.
    EXPECT_EQ(PropertyList::fromBytes(fine), (QVariantMap{{QStringLiteral("éA"), true}}));
}

// libplist reads a binary plist, and releases any tree, one stack frame a level: arrays
// nested 200000 deep overflow the stack.
TEST(PlistBytes, DeepNestingIsRefusedWithoutCrash)
{
    // Builds `levels` arrays, each holding just the next one, and an empty array at the end, so
    // the depth is levels + 1: nestedArrays(2) is three arrays deep. References take four bytes
    // because 200000 does not fit in two.
    const auto nestedArrays = [](int levels) {
        QList<QByteArray> objects;
        for (int i = 0; i < levels; ++i)
            objects.append("a1" + QByteArray::number(i + 1, 16).rightJustified(8, '0'));
        objects.append("a0");
        return binaryPlist(objects, 4);
    };
    QString error;
    EXPECT_FALSE(PropertyList::fromBytes(nestedArrays(200000), &error).isValid());
    EXPECT_TRUE(error.contains("nested deeper than 256")) << error.toStdString();

    // 256 levels of values are read, 257 are not.
    QVariant value = PropertyList::fromBytes(nestedArrays(255), &error);
    ASSERT_TRUE(value.isValid()) << error.toStdString();
    // Counts the outermost array as 1 and steps inwards until the empty one: 255 wrapping arrays
    // and the innermost make 256.
    int depth = 1;
    for (; !value.toList().isEmpty(); ++depth)
        value = value.toList().constFirst();
    EXPECT_EQ(depth, 256);
    EXPECT_FALSE(PropertyList::fromBytes(nestedArrays(256), &error).isValid());

    // Here `levels` is the depth itself, with no extra array at the end, so the limit falls
    // between 256 and 257 rather than between 255 and 256 as above.
    const auto nestedXml = [](int levels) {
        return "<plist>" + QByteArray("<array>").repeated(levels) + QByteArray("</array>").repeated(levels)
               + "</plist>";
    };
    EXPECT_FALSE(PropertyList::fromBytes(nestedXml(300000), &error).isValid());
    EXPECT_TRUE(error.contains("nested deeper than 256")) << error.toStdString();
    EXPECT_TRUE(PropertyList::fromBytes(nestedXml(256), &error).isValid()) << error.toStdString();
    EXPECT_FALSE(PropertyList::fromBytes(nestedXml(257), &error).isValid());
    // Comments, declarations and closed empty elements add no level.
    const QByteArray quiet = "<?xml version=\"1.0\"?><!DOCTYPE plist><plist><array><!-- <array> -->"
                             "<array/><dict/><string><![CDATA[<array>]]></string></array></plist>";
    EXPECT_EQ(PropertyList::fromBytes(quiet, &error),
              (QVariantList{QVariantList{}, QVariantMap{}, QStringLiteral("<array>")}))
        << error.toStdString();
}

// libplist builds a referenced object anew at every reference: 22 arrays of two references
// to the next one are 2^23 values (a gigabyte), 30 of them exhaust any memory.
TEST(PlistBytes, ExpansionThroughSharedObjectsIsBounded)
{
    // Each array refers twice to the next object and the last object is `true`, so levels + 1
    // stored objects expand to 2^(levels + 1) - 1 values. doubling(2) is 1 + 2 + 4 = 7;
    // doubling(22) is 8388607 values from 23 objects, which is why the size of the input says
    // nothing about the cost of reading it.
    const auto doubling = [](int levels) {
        QList<QByteArray> objects;
        for (int i = 0; i < levels; ++i)
            objects.append("a2" + QByteArray::number(i + 1, 16).rightJustified(4, '0').repeated(2));
        objects.append("09");
        return binaryPlist(objects, 2);
    };
    QString error;
    EXPECT_FALSE(PropertyList::fromBytes(doubling(22), &error).isValid());
    EXPECT_TRUE(error.contains("expand to more than")) << error.toStdString();
    // Shared values within bounds are read: writers share equal values.
    const QVariant shared = PropertyList::fromBytes(doubling(10), &error);
    // Ten levels expand to 2047 values, though each object below the top is referred to twice:
    // sharing as such is no ground for refusal.
    ASSERT_TRUE(shared.isValid()) << error.toStdString();
    EXPECT_EQ(shared.toList().size(), 2);

    // An array that holds itself is refused, not walked forever.
    EXPECT_FALSE(PropertyList::fromBytes(binaryPlist({"a1 0000"}, 2), &error).isValid());
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(PlistFiles, UnreadableInputGivesAnErrorNotAValue)
{
    const struct
    {
        // Serves as the file's name too, and is then looked for in the error, which must tell the
        // user which file failed.
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"blank", QByteArray(" \n\t\n")},
        {"text", QByteArray("not a plist at all")},
        {"cut-xml", QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><str")},
        {"no-root", QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"></plist>")},
        {"header-only", QByteArray("bplist00")},
        {"cut-binary", kBinaryPlist.left(kBinaryPlist.size() / 2)},
        {"bad-trailer", kBinaryPlist.left(kBinaryPlist.size() - 8) + QByteArray(8, '\xff')},
    };
    for (const auto& c : cases) {
        writeRaw(c.name, c.bytes);
        QString error;
        EXPECT_FALSE(PropertyList::readFile(path(c.name), &error).isValid()) << c.name;
        EXPECT_TRUE(error.contains(c.name)) << c.name << ": " << error.toStdString();
    }
    QString error;
    EXPECT_FALSE(PropertyList::readFile(path("missing.plist"), &error).isValid());
    EXPECT_TRUE(error.contains("missing.plist"));
}

// Every single-byte corruption and every truncation of a plist must be survived.
class PlistDamage : public ::testing::TestWithParam<QByteArray>
{
};

TEST_P(PlistDamage, NeverCrashes)
{
    const QByteArray intact = GetParam();
    // The undamaged bytes must be readable first; otherwise the loops below would only show that
    // nonsense stays nonsense.
    ASSERT_TRUE(PropertyList::fromBytes(intact).isValid());
    for (qsizetype i = 0; i < intact.size(); ++i) {
        // NUL, a high ASCII byte and 0xff upset lengths, markers and offsets in the binary form;
        // '<' and '&' open a tag or an entity in the XML form.
        for (const char replacement : {'\x00', '\x7f', '\xff', '<', '&'}) {
            QByteArray damaged = intact;
            damaged[i] = replacement;
            QString error;
            const QVariant value = PropertyList::fromBytes(damaged, &error);
            // Damage may leave a readable plist, for instance a changed letter in a string, so a
            // value is accepted. What may not happen is an invalid result with no error. `error`
            // is new in each round, so an earlier message cannot stand in for a missing one.
            EXPECT_TRUE(value.isValid() || !error.isEmpty()) << "byte " << i;
        }
        // The loop index doubles as the length kept, so the cuts run from nothing at all to one
        // byte short of the whole.
        QString error;
        const QVariant cut = PropertyList::fromBytes(intact.left(i), &error);
        EXPECT_TRUE(cut.isValid() || !error.isEmpty()) << "length " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    BinaryAndXml, PlistDamage,
    ::testing::Values(kBinaryPlist,
                      PropertyList::toXml(QVariantMap{{"text", "a&amp;b"},
                                                      {"list", QVariantList{1, 2.5, true}},
                                                      {"when", kMarchNoon},
                                                      {"blob", QByteArray("\x01\x02\x03")}})));

// Dates far from 2001, beyond libplist's 32-bit seconds, travel whole: as the XML form's text
// on writing, from that text or a binary plist's 8-byte float on reading.
struct HeldDate
{
    const char* label;
    QDateTime date;
    // The exact text expected between the date tags.
    QByteArray text;
};

void PrintTo(const HeldDate& held, std::ostream* out)
{
    *out << held.label;
}

class PlistDateRoundTrip : public ::testing::TestWithParam<HeldDate>
{
};

TEST_P(PlistDateRoundTrip, IsWrittenAsItsTextAndReadBackUnchanged)
{
    const HeldDate& held = GetParam();
    QString error;
    // The date lies two dictionaries deep, so it has to be found and carried whole below the top
    // level too.
    const QByteArray xml = PropertyList::toXml(QVariantMap{{"patient_key", QVariantMap{{"birthday", held.date}}}}, &error);
    ASSERT_FALSE(xml.isEmpty()) << error.toStdString();
    EXPECT_TRUE(xml.contains("<date>" + held.text + "</date>")) << xml.toStdString();
    const QVariant back = PropertyList::fromBytes(xml, &error);
    ASSERT_TRUE(back.isValid()) << error.toStdString();
    EXPECT_EQ(back.toMap().value("patient_key").toMap().value("birthday").toDateTime(), held.date);
}

QDateTime utc(int year, int month, int day, QTime time = QTime(0, 0))
{
    return QDateTime(QDate(year, month, day), time, Qt::UTC);
}

// Signed 32-bit seconds around 2001-01-01 reach from 1932-12-13T20:45:52Z to 2069-01-19T03:14:07Z.
// "before_32_bits" is one second below that range, and the neighbouring days lie just outside
// either end. "first_day" and "last_second" are the outer limits, years 1 and 9999, beyond which
// the next test expects a refusal.
INSTANTIATE_TEST_SUITE_P(
    PatientsWhole, PlistDateRoundTrip,
    ::testing::Values(HeldDate{"first_day", utc(1, 1, 1), "0001-01-01T00:00:00Z"},
                      HeldDate{"born_1906", utc(1906, 1, 1), "1906-01-01T00:00:00Z"},
                      HeldDate{"born_1930", utc(1930, 5, 1), "1930-05-01T00:00:00Z"},
                      HeldDate{"before_32_bits", utc(1932, 12, 13, QTime(20, 45, 51)), "1932-12-13T20:45:51Z"},
                      HeldDate{"day_before_1932_12_13", utc(1932, 12, 12), "1932-12-12T00:00:00Z"},
                      HeldDate{"day_after_2069_01_19", utc(2069, 1, 20), "2069-01-20T00:00:00Z"},
                      HeldDate{"last_second", utc(9999, 12, 31, QTime(23, 59, 59)), "9999-12-31T23:59:59Z"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PatientsWhole, ADateNoPropertyListHoldsIsRefusedNamingWhereItLies)
{
    // Local midnight of 0001-01-01 an hour east of UTC lies in the year before it.
    for (const QDateTime& date : {utc(10000, 1, 1), QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::OffsetFromUTC, 3600)}) {
        QString error;
        EXPECT_TRUE(PropertyList::toXml(QVariantMap{{"patient_key", QVariantMap{{"birthday", date}}}}, &error).isEmpty());
        // The keys from the root down to the date, joined by slashes, open the message, so the
        // user can find the value in a large document.
        EXPECT_TRUE(error.startsWith("/patient_key/birthday: date")) << error.toStdString();
        EXPECT_TRUE(error.contains("out of range")) << error.toStdString();
    }
}

// libplist's own reader makes 999-12-31 of a year 10000, and 1970-01-01 of a text it cannot parse.
TEST(PatientsWhole, ADateTextNoPropertyListHoldsIsRefusedNotReadAsAnother)
{
    // A good date stands ahead of the one under test, so the error has to name the failing one and
    // not simply the first.
    const auto withDate = [](const QByteArray& element) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>test_date</key>"
               "<date>2024-03-01T12:00:00Z</date><key>patient_key</key><dict><key>birthday</key>"
               + element + "</dict></dict></plist>";
    };
    // In turn: a year above the range, a year below it, a month and day that do not exist, a date
    // without its time, words, and an empty element.
    for (const QByteArray& element :
         {QByteArray("<date>10000-01-01T00:00:00Z</date>"), QByteArray("<date>0000-06-01T00:00:00Z</date>"),
          QByteArray("<date>1925-13-45T00:00:00Z</date>"), QByteArray("<date>1925-06-01</date>"),
          QByteArray("<date>yesterday</date>"), QByteArray("<date/>")}) {
        QString error;
        EXPECT_FALSE(PropertyList::fromBytes(withDate(element), &error).isValid()) << element.toStdString();
        EXPECT_TRUE(error.startsWith("/patient_key/birthday: date")) << error.toStdString();
    }
    // Comments and character data that only look like dates are no dates.
    const QByteArray quiet = withDate("<!-- <date>10000-01-01T00:00:00Z</date> --><date>1925-06-01T00:00:00Z</date>");
    QString error;
    const QVariantMap read = PropertyList::fromBytes(quiet, &error).toMap();
    EXPECT_EQ(read.value("patient_key").toMap().value("birthday").toDateTime(), utc(1925, 6, 1)) << error.toStdString();
    // The date ahead of the comment keeps its own value, and the commented one is taken for
    // neither.
    EXPECT_EQ(read.value("test_date").toDateTime(), kMarchNoon);
}

TEST(PatientsWhole, ABinaryDateIsReadFromItsWholeFloat)
{
    // An array of one date: 33 and the seconds from 2001 as a big-endian double.
    const auto withSeconds = [](double seconds) {
        // Writing the bit pattern out as a hex number puts the highest byte first whatever the
        // machine's own byte order.
        return binaryPlist({"a101", "33" + QByteArray::number(std::bit_cast<quint64>(seconds), 16).rightJustified(16, '0')});
    };
    // Negative, as 1925 comes before 2001: 27608 days, or -2385331200 seconds, which is below the
    // 32-bit minimum of -2147483648.
    const double born1925 = double(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).secsTo(utc(1925, 6, 1)));
    QString error;
    EXPECT_EQ(PropertyList::fromBytes(withSeconds(born1925), &error), QVariantList{utc(1925, 6, 1)}) << error.toStdString();
    // About 9500 years after 2001, past the year 9999; about 31700 years before it, ahead of the
    // year 1; and a float that is no number.
    for (const double seconds : {3e11, -1e12, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(PropertyList::fromBytes(withSeconds(seconds), &error).isValid()) << seconds;
        // "/0" is the date's index in the array, the counterpart of a dictionary key in these
        // paths.
        EXPECT_TRUE(error.startsWith("/0: date of")) << error.toStdString();
    }
}

// A full disk shows only when the buffered bytes are written out; the old file must outlive it.
TEST_F(PlistFiles, WriteOnAFullDiskFailsAndKeepsTheOldFile)
{
    ASSERT_TRUE(PropertyList::writeFile(path("full.plist"), QVariantMap{{"old", true}}));
    // Its 4096 characters cannot fit under the limit of 1024 set below, so the write has to fail
    // partway.
    const QVariantMap large{{"text", QString(4096, QLatin1Char('x'))}};
    QString error;
    {
        // Held in a block of its own, so that the limit object is gone before the old file is read
        // back.
        corvana::test::FileSizeLimit disk(1024, true);
        EXPECT_FALSE(PropertyList::writeFile(path("full.plist"), large, &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(PropertyList::readFile(path("full.plist")), (QVariantMap{{"old", true}}));
}

TEST_F(PlistFiles, FailedWriteReportsWhyAndKeepsTheOldFile)
{
    ASSERT_TRUE(PropertyList::writeFile(path("keep.plist"), QVariantMap{{"old", true}}));
    const struct
    {
        QVariant value;
        // A part of the error to look for: for a value inside a container the path to it, as
        // "list/1" for the second element, and for a lone value the cause.
        const char* reason;
    } cases[] = {
        {QVariantMap{{"pos", QPoint(1, 2)}}, "pos"},
        {QVariantMap{{"list", QVariantList{1, QVariant()}}}, "list/1"},
        {QVariant(std::numeric_limits<quint64>::max()), "too large"},
        {QVariant(QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC)), "out of range"},
    };
    // The cases aim at the same file, so the one reading after the loop shows that none of them
    // replaced or emptied it.
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(PropertyList::writeFile(path("keep.plist"), c.value, &error));
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
    }
    EXPECT_EQ(PropertyList::readFile(path("keep.plist")), (QVariantMap{{"old", true}}));

    QString error;
    // An empty map can be written, as the round trip shows, so the missing folder is what makes
    // this fail.
    EXPECT_FALSE(PropertyList::writeFile(path("no/such/folder/x.plist"), QVariantMap{}, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace corvana
