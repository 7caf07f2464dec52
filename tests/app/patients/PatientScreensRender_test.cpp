/*
 * Draws the patient list, the detail pop-over and the recent tests offscreen, and holds each
 * picture to an expected size and to more than eight sampled colours. Each test fills the store
 * through somePatients() first, then builds its screen and passes it to expectDrawn(), which
 * shows, grabs and hides it. A screen with two looks is drawn once for each by the same object, so
 * a change of size on switching is caught too.
 */
#include "app/patients/UIHistoryTableViewController.h"
#include "app/patients/UIPatientDetailViewController.h"
#include "app/patients/UIPatientListViewController.h"
#include "app/settings/zkStressTestGlobal.h"
#include "tests/app/patients/PatientsTestSupport.h"

#include <QDir>
#include <QImage>
#include <QPainter>

namespace corvana {
namespace test {
namespace {

// Each screen drawn offscreen at the program's UI scale: it has the size it was laid out for,
// and is not blank. With CORVANA_RENDER_DIR set the pictures are kept there for a look.
class ScreenPictures : public PatientScreens
{
protected:
    void expectDrawn(QWidget& screen, const QSize& size, const char* name)
    {
        screen.show();
        QCoreApplication::processEvents();
        const QImage picture = screen.grab().toImage();
        // grab() gives device pixels, so the ratio is divided out before comparing: 400 pixels at
        // a ratio of 2 are 200 points wide.
        EXPECT_EQ((QSizeF(picture.size()) / picture.devicePixelRatio()).toSize(), size) << name;
        EXPECT_GT(distinctColours(picture), 8) << name;
        if (const QByteArray dir = qgetenv("CORVANA_RENDER_DIR"); !dir.isEmpty())
            enlarged(screen).save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
        screen.hide();
    }
    // The offscreen screen is small: draw three times larger to look at.
    static QImage enlarged(QWidget& screen)
    {
        constexpr int kTimes = 3;
        // A new QImage holds uninitialised pixels, so it has to be filled before the screen is
        // painted over it.
        QImage image(screen.size() * kTimes, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(kTimes, kTimes);
        screen.render(&painter);
        return image;
    }
    static int distinctColours(const QImage& image)
    {
        QSet<QRgb> seen;
        // Looking at every third pixel of every third row is enough to tell a drawn screen from a
        // blank one, at about a ninth of the reads.
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                seen.insert(image.pixel(x, y));
        return int(seen.size());
    }
    static QSize designSize(qreal width, qreal height)
    {
        const float scale = zkStressTestGlobal::uiScaleFactor();
        // toSize() rounds to the nearest whole point: at a scale of 0.25, 2273 by 1703 becomes
        // 568.25 by 425.75 and so 568 by 426.
        return QSizeF(width * scale, height * scale).toSize();
    }
    void somePatients()
    {
        Patient* keller = readyPatient();
        savedTest(keller, 30)->staticECG = Patient::createStaticLevel();
        Patient* other = readyPatient(QStringLiteral("Novak"));
        other->firstname = QStringLiteral("Jan");
        other->gender = 1;
        ASSERT_TRUE(other->save());
        mainScreen.requests.clear();
    }
};

TEST_F(ScreenPictures, PatientListGridAndTable)
{
    somePatients();
    UIPatientListViewController list;
    list.resize(designSize(5120, 2880));
    const QSize size = list.size();
    expectDrawn(list, size, "patient_list_grid");
    list.listStyleChanged(list.listButton());
    expectDrawn(list, size, "patient_list_table");
}

TEST_F(ScreenPictures, DetailPopOverBothPages)
{
    somePatients();
    Patient* patient = Patient::myPatients()->last();
    auto* detail = new UIPatientDetailViewController;
    detail->setPreferredContentSize(UIPatientDetailViewController::openerContentSize());
    detail->setPatient(patient);
    expectDrawn(*detail, designSize(2273, 1703), "patient_detail_information");
    detail->showHistory();
    expectDrawn(*detail, designSize(2273, 1703), "patient_detail_history");
    delete detail;
}

TEST_F(ScreenPictures, RecentTests)
{
    somePatients();
    // first() needs a list that is not empty, so the last patient has to be one with a saved test.
    StressTest* test = Patient::myPatients()->last()->myStressTests().first();
    UIHistoryTableViewController history;
    history.insertLastStressTest(test->URI());
    history.insertLastStressTest(QStringLiteral("/StressTest/p999"));
    expectDrawn(history, designSize(2217, 1133), "recent_tests");
}

} // namespace
} // namespace test
} // namespace corvana
