// The words of a patient tile at the window widths of 1366, 1920 and 2560 point screens: every
// label holds its text whole (descenders included), and the edit and delete buttons draw their
// titles beside their icons, not over them.
#include "app/patients/UIPatientCollectionViewCell.h"
#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/controls/NameLinesView.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "tests/app/patients/PatientsTestSupport.h"

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>

namespace corvana {
namespace test {
namespace {

// The box of the pixels where two pictures of one widget differ; empty when they are equal.
QRect differingBox(const QImage& a, const QImage& b)
{
    // An empty rectangle united with another gives the other, so the first differing pixel starts
    // the box: pixels (2,3) and (5,4) give a box at (2,3), 4 wide and 2 high. Both pictures must
    // have the same size, as b is read at a's coordinates.
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

QImage picture(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Where a button draws its icon and its title, each found by taking the other away.
struct ButtonInk
{
    QRect icon;
    QRect title;
};

// Takes three pictures: the button as it is, without its title, and with a clear icon. What
// changes between the first and the third is the icon's ink, between the first and the second the
// title's. Title and icon are put back, so the caller can go on using the button.
ButtonInk inkOf(StandardStateButton& button)
{
    const QImage icon = button.image(ControlState::Normal);
    const QString title = button.title();
    const QImage both = picture(button);
    button.setTitle({});
    // This relies on the icon staying in place when the title goes. Were it to move, the title's
    // box would take in the icon as well and the overlap check would fail.
    const QImage iconOnly = picture(button);
    button.setTitle(title);
    // A clear icon of the same size keeps the title where the icon pushes it.
    QImage clear(icon.size(), QImage::Format_ARGB32_Premultiplied);
    // Without the ratio, a 40 pixel icon at a ratio of 2 would count as 40 points instead of 20
    // and push the title elsewhere.
    clear.setDevicePixelRatio(icon.devicePixelRatio());
    clear.fill(Qt::transparent);
    button.setImage(clear, ControlState::Normal);
    const QImage titleOnly = picture(button);
    button.setImage(icon, ControlState::Normal);
    return {differingBox(both, titleOnly), differingBox(both, iconOnly)};
}

class PatientTileText : public PatientScreens, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp() only returns from that call; the macro makes
        // this one stop as well.
        ASSERT_NO_FATAL_FAILURE(PatientScreens::SetUp());
        const float scale = float(zkStressTestGlobal::scaleForScreenWidth(GetParam()));
        tile = std::make_unique<UIPatientCollectionViewCell>(
            QSizeF(UIPatientCollectionViewCell::kWidth * scale, UIPatientCollectionViewCell::kHeight * scale), scale);
        // A long name and first name, with descenders such as g, p and y, put the width and height
        // checks under strain.
        Patient* patient = readyPatient(QStringLiteral("Quigley-Pappenheimer-Gjøgsdottir"));
        patient->firstname = QStringLiteral("Maximiliana Josephine");
        patient->height = 172;
        patient->weight = 68;
        tile->setPatient(patient);
        tile->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The tile was given a patient of the store, so it goes before the store is taken down; as
        // a member it would otherwise outlive TearDown().
        tile.reset();
        PatientScreens::TearDown();
    }
    void save(const QString& name)
    {
        if (const QByteArray dir = qgetenv("CORVANA_RENDER_DIR"); !dir.isEmpty())
            tile->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("%1_%2.png").arg(name).arg(GetParam())));
    }
    std::unique_ptr<UIPatientCollectionViewCell> tile;
};

TEST_P(PatientTileText, EveryLabelHoldsItsWholeText)
{
    save(QStringLiteral("patient_tile"));
    const QList<QLabel*> labels = tile->findChildren<QLabel*>();
    int checked = 0;
    for (const QLabel* label : labels) {
        if (label->text().isEmpty())
            continue;
        ++checked;
        const QFontMetrics metrics(label->font());
        const std::string text = label->text().toStdString();
        EXPECT_LE(metrics.height(), label->height()) << "the line's descenders are cut: " << text;
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width()) << "the text runs out: " << text;
        // geometry() is in the parent's coordinates, which are the tile's own for a label lying
        // directly on it.
        EXPECT_TRUE(tile->rect().contains(label->geometry())) << text;
    }
    // The count keeps the loop from passing on too few labels: a name of three lines must give 11.
    EXPECT_EQ(checked, tile->nameLines()->lines().size() + 8) << "the name's lines, four captions and four values";
    EXPECT_EQ(tile->nameLines()->lines().first()->text(), QStringLiteral("Maximiliana Josephine"))
        << "the first name starts a line of its own";
}

TEST_P(PatientTileText, EditAndDeleteTitlesLieBesideTheirIcons)
{
    for (StandardStateButton* button : {tile->editButton(), tile->deleteButton()}) {
        const std::string title = button->title().toStdString();
        const ButtonInk ink = inkOf(*button);
        ASSERT_FALSE(ink.icon.isEmpty()) << title;
        ASSERT_FALSE(ink.title.isEmpty()) << title;
        EXPECT_FALSE(ink.icon.intersects(ink.title)) << title << ": the title is drawn over the icon";
        EXPECT_LT(ink.icon.right(), ink.title.left()) << title << ": the icon leads";
        const QFontMetrics metrics(button->font());
        // Measures the whole title, so one that was shortened when drawn, and passes the ink
        // checks, is still caught here.
        EXPECT_LE(ink.icon.width() + metrics.horizontalAdvance(button->title()), button->width()) << title;
        EXPECT_GT(ink.title.right(), ink.title.left()) << title;
        // right() is the last inked column, so the button's own last column must stay free: at a
        // width of 100 the ink may reach column 98, not 99.
        EXPECT_LT(ink.title.right(), button->width() - 1) << title << ": the title is cut at the right";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, PatientTileText, ::testing::Values(1366, 1920, 2560));

} // namespace
} // namespace test
} // namespace corvana
