// What the start row writes to main.log: each new elapsed time once, however often the intake
// reports it, and no missing picture in any state of the row.
#include "app/control/MainLog.h"
#include "app/shell/ShellPictures.h"
#include "app/shell/UIStartControlButtonWithSelector.h"
#include "app/shell/UIStartControlView.h"
#include "tests/app/shell/ShellFixture.h"

#include <QFile>
#include <QTest>

#include <unistd.h>

namespace corvana {
namespace test {

namespace {

constexpr float kScale = 0.375f;
constexpr int kBatchesPerSecond = 6; // 80-sample batches at 500 samples a second

// main.log through the process's own open file: the log keeps the file it opened first, whose
// folder may be the temporary Documents folder of an earlier test, removed since.
QByteArray mainLogBytes()
{
    constexpr int kDescriptors = 1024;
    const QByteArray path = QFile::encodeName(MainLog::shared().path());
    for (int fd = 0; fd < kDescriptors; ++fd) {
        const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
        char target[4096];
        const ssize_t length = readlink(link.constData(), target, sizeof target);
        if (length <= 0 || !QByteArray(target, int(length)).startsWith(path))
            continue;
        QFile file(QFile::decodeName(link));
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    return {};
}

// The row on a window of its own, built after a mark in main.log, so that the lines after the
// mark are the row's own.
class StartRowLog : public testing::Test
{
protected:
    StartRowLog()
    {
        MainLog::shared().logWith(kMark);
        window.resize(1920, 500);
        row = new UIStartControlView(QRectF(0, 0, 1920, 370), kScale, &window);
        row->restart();
        window.show();
    }

    // The texts logged since the mark, without their time stamps.
    QStringList logged() const
    {
        QStringList texts;
        for (const QString& line : QString::fromUtf8(mainLogBytes()).split(u'\n', Qt::SkipEmptyParts))
            texts << line.mid(line.indexOf(QStringLiteral(": ")) + 2);
        const qsizetype mark = texts.lastIndexOf(kMark);
        if (mark < 0)
            ADD_FAILURE() << "no mark in main.log at " << MainLog::shared().path().toStdString();
        return texts.mid(mark + 1);
    }

    // The intake's reports over two seconds of a phase, one a batch.
    void reportTwoSeconds(int type)
    {
        for (int batch = 0; batch < 2 * kBatchesPerSecond; ++batch)
            row->viewingDuration(12.0f + float(batch) / kBatchesPerSecond, type);
    }

    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    static inline const QString kMark = QStringLiteral("start row log test");
    QApplication& app = qtApp();
    TempDocuments documents;
    TempDefaults defaults;
    QWidget window;
    UIStartControlView* row = nullptr;
};

} // namespace

TEST_F(StartRowLog, EachElapsedTimeIsLoggedOnce)
{
    struct Case
    {
        int type;
        QStringList lines;
    };
    const Case cases[] = {
        {UIStartControlView::Static, {"button string to:00:12", "button string to:00:13"}},
        {UIStartControlView::DeepBreathing, {"button string to:00:12", "button string to:00:13"}},
        {UIStartControlView::WarmUp,
         {"Warmup button string to:00:12", "button string to:00:12", "Warmup button string to:00:13",
          "button string to:00:13"}},
    };
    for (const Case& c : cases) {
        MainLog::shared().logWith(kMark);
        reportTwoSeconds(c.type);
        EXPECT_EQ(logged().join(u'|').toStdString(), c.lines.join(u'|').toStdString()) << "phase " << c.type;
    }
}

TEST_F(StartRowLog, EveryStateOfTheRowHasItsPictures)
{
    const QString postures[] = {QStringLiteral("Stand"), QStringLiteral("Supine"), QStringLiteral("Sit")};
    for (const QString& posture : postures)
        row->staticButton()->choose(posture);
    click(row->startButton());
    row->enoughECGsFor(UIStartControlView::Static);
    row->lessECGsFor(UIStartControlView::Static);
    row->enoughECGsFor(UIStartControlView::Static);
    click(row->staticButton());
    click(row->deepButton());
    row->enoughECGsFor(UIStartControlView::DeepBreathing);
    click(row->warmupButton());
    row->restart();
    const QStringList lines = logged();
    EXPECT_TRUE(lines.filter(QStringLiteral("result is nil")).isEmpty()) << lines.join(u'\n').toStdString();
}

// Every name the row and its posture button ask for, the posture-less ones of the posture
// button and of an unknown stored posture included.
TEST(StartRowPictures, EveryNameTheRowAsksForIsDrawn)
{
    QStringList names{QStringLiteral("pulldown"), QStringLiteral("pulldown_normal"),
                      QStringLiteral("pulldown_disabled"), QStringLiteral("pulldown_highlighted")};
    for (const char* state : {"normal", "disable", "completed"}) {
        for (const char* key : {"start", "static", "deep", "warmup", "run"})
            names << QStringLiteral("%1_%2").arg(QLatin1String(key), QLatin1String(state));
        for (const char* posture : {"sit", "stand", "lie", ""})
            names << QStringLiteral("static_%1_%2").arg(QLatin1String(posture), QLatin1String(state));
    }
    const QSizeF size(105, 123);
    for (const QString& name : names) {
        const QImage picture = ShellPictures::picture(name, size);
        ASSERT_FALSE(picture.isNull()) << name.toStdString();
        EXPECT_EQ(picture.size(), size.toSize()) << name.toStdString();
    }
    EXPECT_TRUE(ShellPictures::picture(QStringLiteral("static_sit_glowing"), size).isNull());
    EXPECT_TRUE(ShellPictures::picture(QStringLiteral("start_sit_normal"), size).isNull());
}

} // namespace test
} // namespace corvana
