// The patient's whole name on the screens that show it, at the screen sizes the program is used
// on, with both names at the form's limit of 20 characters: the live screen's left column of the
// launched program and the report window's header. In the header the first and the last name each
// stand on a line of their own, whole; in the narrow column the name's lines, shortened only where
// the column has no room for more. Each line's ink inside its label and clear of every other text.
#include "app/monitor/UILeftView.h"
#include "app/monitor/UIVeltroBLEView.h"
#include "app/patients/UIPatientInformationView.h"
#include "app/report/UIReportBriefView.h"
#include "app/shell/LiveScreen.h"
#include "ecgtools/controls/NameLinesView.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardNameValueLabel.h"
#include "tests/app/shell/LongNameScreens.h"
#include "tests/support/NameLinesText.h"
#include "tests/support/ShownTexts.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <string>

namespace corvana::test {

namespace {

constexpr int kWaitMs = 60000;

const LongName kNames[] = {
    {"Capitals", "WILHELM-MAXIMILIANUS", "D'ORLEANS-HABSBURGER"},
    {"Cyrillic", "Ярослава-Анна-Марина", "Д'Артаньян-Орловская"},
    {"CyrillicCapitals", "ЯРОСЛАВА-АННА-МАРИНА", "Д'АРТАНЬЯН-ОРЛОВСКАЯ"},
    {"Greek", "Αικατερίνη-Μαργαρίτα", "Ο'Νιλ-Παπαδοπουλάκης"},
    {"BlankInTheFirst", "Anne-Maëlle D'Aubrey", "Müller-O'Brien-Lopez"},
};

std::string box(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// Where a picture differs from its top left pixel, the background.
QRect inkOf(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb paper = image.pixel(0, 0);
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < qGray(paper) - 40)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The ink of the label's text drawn with nothing to stop it.
QSize freeInk(const QLabel* label)
{
    const QFontMetrics metrics(label->font());
    QImage paper(metrics.horizontalAdvance(label->text()) + 4 * metrics.height(), 4 * metrics.height(),
                 QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.setFont(label->font());
    painter.setPen(Qt::black);
    painter.drawText(QPointF(2 * metrics.height(), 2 * metrics.height()), label->text());
    painter.end();
    return inkOf(paper).size();
}

// The one label under `host` that shows exactly `text`, or nullptr.
QLabel* shownAs(QWidget* host, const QString& text)
{
    QLabel* found = nullptr;
    for (QLabel* label : host->findChildren<QLabel*>()) {
        if (label->isVisibleTo(host) && label->text() == text) {
            EXPECT_EQ(found, nullptr) << "two labels show " << text.toStdString();
            found = label;
        }
    }
    return found;
}

// Where a name's line is drawn: its label, and its ink in the host's coordinates.
struct NameLine
{
    QLabel* label = nullptr;
    QRect ink;
};

// The label's text drawn whole inside it: its own picture holds all the ink of the text drawn
// freely. Its ink in the host's coordinates.
QRect expectInkWhole(QLabel* label, QWidget* host)
{
    const QRect ink = inkOf(label->grab().toImage());
    const QSize free = freeInk(label);
    const std::string text = label->text().toStdString();
    EXPECT_GE(ink.width(), free.width() - 1) << text << " is cut at its sides";
    EXPECT_GE(ink.height(), free.height() - 1) << text << " is cut at its top or foot";
    return ink.translated(label->mapTo(host, QPoint(0, 0)));
}

// The label's text whole in the host's own picture, where every widget between them may cut it.
void expectInkWholeIn(const QImage& hostPicture, QLabel* label, QWidget* host)
{
    const QRect room = QRect(label->mapTo(host, QPoint(0, 0)), label->size()) & hostPicture.rect();
    const QRect ink = inkOf(hostPicture.copy(room));
    const QSize free = freeInk(label);
    const std::string text = label->text().toStdString();
    EXPECT_GE(ink.width(), free.width() - 1) << text << " is cut at its sides in " << box(room);
    EXPECT_GE(ink.height(), free.height() - 1) << text << " is cut at its top or foot in " << box(room);
}

// The first and last name each on a label of its own, each drawn whole inside its label, the last
// name's ink under the first's.
void expectOnLinesOfTheirOwn(QWidget* host, const LongName& name, const QString& where, NameLine& first,
                             NameLine& last)
{
    QStringList texts;
    for (const QLabel* label : host->findChildren<QLabel*>())
        if (label->isVisibleTo(host) && !label->text().isEmpty())
            texts << label->text();
    const std::string shown = texts.join(QStringLiteral(" | ")).toStdString();
    first.label = shownAs(host, QString::fromUtf8(name.first));
    last.label = shownAs(host, QString::fromUtf8(name.last));
    ASSERT_NE(first.label, nullptr) << where.toStdString() << ": no line shows the first name; shown: " << shown;
    ASSERT_NE(last.label, nullptr) << where.toStdString() << ": no line shows the last name; shown: " << shown;
    for (NameLine* line : {&first, &last})
        line->ink = expectInkWhole(line->label, host);
    EXPECT_GT(last.ink.top(), first.ink.bottom())
        << "the last name " << box(last.ink) << " is not under the first " << box(first.ink);
}

// Every text whole and clear of the others.
void expectNoTextShortenedOrCrossed(QWidget* screen)
{
    const QList<ShownText> texts = seenTexts(screen);
    const QStringList faults = elidedTexts(texts) + strayTexts(screen, texts);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The left column of the launched program, for a patient with the case's name.
class PagesWholeLeftColumn : public LongNameProgram
{
protected:
    // The test prepared for the patient, the column kept for a look under `shot`.
    void prepareForTheName(const char* shot)
    {
        const LongName& name = GetParam().name;
        Patient* patient = readyPatient(QString::fromUtf8(name.last));
        patient->firstname = QString::fromUtf8(name.first);
        ASSERT_TRUE(patient->save());
        ASSERT_TRUE(driver->prepareTestFor(patient, kWaitMs)) << "the test is prepared for the patient";
        UILeftView& left = main->live().left();
        ASSERT_EQ(left.currentPatient(), patient);
        saveScreenshot(&left, QStringLiteral("%1_%2_%3")
                                  .arg(QLatin1String(shot))
                                  .arg(GetParam().width)
                                  .arg(QLatin1String(name.script)));
    }
};

// The report window's header.
class PagesWholeReportHeader : public LongNameReport
{
};

// The left column of the launched program, for a patient whose names break at their hyphens.
class PatientsWholeLeftColumn : public PagesWholeLeftColumn
{
};

} // namespace

TEST_P(PagesWholeLeftColumn, NameStandsWholeOnLinesOfItsOwn)
{
    const LongName& name = GetParam().name;
    ASSERT_LE(QString::fromUtf8(name.first).size(), UIPatientInformationView::kNameLimit);
    ASSERT_LE(QString::fromUtf8(name.last).size(), UIPatientInformationView::kNameLimit);
    ASSERT_NO_FATAL_FAILURE(prepareForTheName("pages_whole_left"));
    UILeftView& left = main->live().left();

    // Each line whole in its label and under the one before; the column's room may end the name
    // in "…", its whole a tooltip away.
    const QList<QLabel*> lines = left.patientNameView()->lines();
    ASSERT_FALSE(lines.isEmpty());
    QRect above;
    for (QLabel* line : lines) {
        const QRect ink = expectInkWhole(line, &left);
        EXPECT_TRUE(above.isNull() || ink.top() > above.bottom()) << line->text().toStdString();
        above = ink;
    }
    if (left.patientNameView()->set().cut)
        EXPECT_EQ(lines.first()->toolTip().toStdString(), std::string(name.first) + " " + name.last);
    const QStringList crossed = strayTexts(&left, seenTexts(&left));
    EXPECT_TRUE(crossed.isEmpty()) << crossed.join(u'\n').toStdString();
    // Between the photo and the gender and age.
    EXPECT_GE(lines.first()->mapTo(&left, QPoint(0, 0)).y(), left.patientButton()->geometry().bottom());
    EXPECT_LE(left.patientNameView()->geometry().bottom(), left.patientGenderLabel()->y())
        << "the name " << box(left.patientNameView()->geometry()) << " runs into the gender and age "
        << box(left.patientGenderLabel()->geometry());
}

TEST_P(PagesWholeReportHeader, NameStandsWholeOnLinesOfItsOwn)
{
    UIReportViewController window(&files);
    ASSERT_NO_FATAL_FAILURE(open(window));
    saveScreenshot(&window,
                   QStringLiteral("pages_whole_report_%1_%2").arg(GetParam().width).arg(QLatin1String(GetParam().name.script)));

    UIReportBriefView* summary = window.briefView();
    NameLine first;
    NameLine last;
    ASSERT_NO_FATAL_FAILURE(
        expectOnLinesOfTheirOwn(summary, GetParam().name, QStringLiteral("the report's header"), first, last));
    expectNoTextShortenedOrCrossed(&window);
    // The first name beside its caption, the last under it and above the header's next row.
    QLabel* caption = summary->nameLabel()->nameLabel();
    const QRect captionInk = inkOf(caption->grab().toImage()).translated(caption->mapTo(summary, QPoint(0, 0)));
    const QRect firstRoom(first.label->mapTo(summary, QPoint(0, 0)), first.label->size());
    EXPECT_GT(first.ink.left(), captionInk.right());
    EXPECT_TRUE(first.ink.top() <= captionInk.center().y() && captionInk.center().y() <= first.ink.bottom())
        << "the first name " << box(first.ink) << " is not beside \"Name:\" " << box(captionInk);
    EXPECT_EQ(last.label->mapTo(summary, QPoint(0, 0)).x(), firstRoom.left());
    QLabel* below = summary->durationLabel()->nameLabel();
    const QRect belowInk = inkOf(below->grab().toImage()).translated(below->mapTo(summary, QPoint(0, 0)));
    EXPECT_LT(last.ink.bottom(), belowInk.top())
        << "the last name " << box(last.ink) << " runs into the next row " << box(belowInk);
}

// A name of 20 + 20 characters stands whole at no smaller size than the gender and age under it,
// broken at its hyphens, every letter of it drawn in the column's own picture; the rows under it
// move down, clear of it and of each other, the tools staying clear of the rows at the column's foot.
TEST_P(PatientsWholeLeftColumn, HyphenatedNameStandsWholeBrokenAtItsHyphens)
{
    const LongName& name = GetParam().name;
    ASSERT_EQ(QString::fromUtf8(name.first).size(), UIPatientInformationView::kNameLimit);
    ASSERT_EQ(QString::fromUtf8(name.last).size(), UIPatientInformationView::kNameLimit);
    ASSERT_NO_FATAL_FAILURE(prepareForTheName("patients_whole_left"));
    UILeftView& left = main->live().left();

    const NameLinesView* view = left.patientNameView();
    const QList<QLabel*> lines = view->lines();
    const std::string whole = std::string(name.first) + " " + name.last;
    EXPECT_FALSE(view->set().cut) << joinedLines(lines).toStdString();
    EXPECT_EQ(joinedLines(lines).toStdString(), whole);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QLabel* line) { return line->text().endsWith(u'-'); }))
        << "no line ends at a hyphen: " << joinedLines(lines).toStdString();
    const QFont under = left.patientGenderLabel()->font();
    EXPECT_GE(view->set().font.pixelSize(), under.pixelSize());
    EXPECT_GE(QFontMetricsF(view->set().font).capHeight(), QFontMetricsF(under).capHeight());
    const QImage column = left.grab().toImage();
    for (QLabel* line : lines) {
        expectInkWhole(line, &left);
        expectInkWholeIn(column, line, &left);
    }

    EXPECT_LE(view->geometry().bottom(), left.patientGenderLabel()->y());
    EXPECT_LT(left.patientGenderLabel()->geometry().bottom(), left.heartValueLabel()->y());
    const QWidget* above = left.spO2ValueLabel();
    for (const QWidget* tool : {left.recordVideoButton(), left.ECGStyleButton(), left.muteButton(), left.addEventButton(),
                                left.autoPrintButton(), left.endButton(), left.homeButton()}) {
        EXPECT_LT(above->geometry().bottom(), tool->y())
            << box(tool->geometry()) << " runs into the row above it " << box(above->geometry());
        above = tool;
    }
    EXPECT_LT(left.homeButton()->geometry().bottom(), left.veltroView()->y())
        << "the tools " << box(left.homeButton()->geometry()) << " run into the column's foot "
        << box(left.veltroView()->geometry());
    if (const QWidget* device = left.deviceControlView(); device && device->isVisible())
        EXPECT_LT(left.homeButton()->geometry().bottom(), device->y());
    const QStringList crossed = strayTexts(&left, seenTexts(&left));
    EXPECT_TRUE(crossed.isEmpty()) << crossed.join(u'\n').toStdString();
}

// Mixed case and capitals, with the apostrophes of family names; capitals are the widest.
const LongName kHyphenated[] = {
    {"Latin", "Marie-Antoinette-Léa", "Rodríguez-Villanueva"},
    {"Capitals", "WILHELM-MAXIMILIANUS", "D'ORLEANS-HABSBURGER"},
    {"Apostrophes", "Anne-Sophie D'Amboix", "O'Sullivan-Blackwood"},
    {"ApostrophesCapitals", "ANNE-SOPHIE D'AMBOIX", "O'SULLIVAN-BLACKWOOD"},
};

INSTANTIATE_TEST_SUITE_P(PatientsWhole, PatientsWholeLeftColumn, ::testing::ValuesIn(nameScreens(kHyphenated)),
                         nameScreenCase);

INSTANTIATE_TEST_SUITE_P(PagesWhole, PagesWholeLeftColumn, ::testing::ValuesIn(nameScreens(kNames)), nameScreenCase);
INSTANTIATE_TEST_SUITE_P(PagesWhole, PagesWholeReportHeader, ::testing::ValuesIn(nameScreens(kNames)), nameScreenCase);

} // namespace corvana::test
