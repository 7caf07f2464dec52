// A patient's name wherever the launched program shows it, at the screen sizes it is used on, for
// long Latin, Cyrillic and Greek names with hyphens and apostrophes: never in smaller capitals than
// the text it stands over, readable whole (its lines put back together give the name, or it ends
// in "…" with the whole name as its tooltip), every line whole in its label, descenders included,
// and clear of every other text. The live screen's left column, the report window's header, and
// the patient list's tiles and rows.
#include "app/monitor/UILeftView.h"
#include "app/patients/UIPatientCollectionView.h"
#include "app/patients/UIPatientCollectionViewCell.h"
#include "app/patients/UIPatientListViewController.h"
#include "app/patients/UIPatientTableView.h"
#include "app/patients/UIPatientTableViewCell.h"
#include "app/report/UIReportBriefView.h"
#include "app/shell/LiveScreen.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardNameValueLabel.h"
#include "tests/app/shell/LongNameScreens.h"
#include "tests/support/NameLinesText.h"
#include "tests/support/ShownTexts.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QTest>

#include <algorithm>

namespace corvana::test {

namespace {

constexpr int kWaitMs = 60000;
constexpr QChar kEllipsis = QChar(0x2026);

// Both parts at the form's limit of 20 characters, and longer.
const LongName kNames[] = {
    {"Capitals", "WILHELM-MAXIMILIANUS", "D'ORLEANS-HABSBURGER"},
    {"Latin", "Jacqueline-May D'Ogg", "Pyke-O'Quigley-Vandewalle"},
    {"CyrillicCapitals", "ЯРОСЛАВА-АННА-МАРИНА", "Д'АРТАНЬЯН-ОРЛОВСКАЯ"},
    {"Cyrillic", "Ярослава-Анна-Марина", "Д'Артаньян-Орловская-Щербатова"},
    {"Greek", "Αικατερίνη-Μαργαρίτα", "Ο'Νιλ-Παπαδοπουλάκης-Καραμανλή"},
};

QString wholeName(const LongName& name)
{
    return QString::fromUtf8(name.first) + QLatin1Char(' ') + QString::fromUtf8(name.last);
}

// The labels under `host` that show the name or a part of it, top to bottom, in `host`'s
// coordinates.
struct NameLines
{
    QList<QLabel*> labels;
    QRect room;
};

NameLines nameLinesOf(QWidget* host, const QString& name)
{
    NameLines lines;
    for (QLabel* label : host->findChildren<QLabel*>()) {
        QString text = label->text();
        text.remove(kEllipsis);
        if (label->isVisibleTo(host) && text.size() >= 2 && name.contains(text))
            lines.labels << label;
    }
    std::sort(lines.labels.begin(), lines.labels.end(), [host](const QLabel* a, const QLabel* b) {
        return a->mapTo(host, QPoint(0, 0)).y() < b->mapTo(host, QPoint(0, 0)).y();
    });
    for (const QLabel* label : std::as_const(lines.labels))
        lines.room |= QRect(label->mapTo(host, QPoint(0, 0)), label->size());
    return lines;
}

std::string shown(const QList<QLabel*>& lines)
{
    QStringList texts;
    for (const QLabel* line : lines)
        texts << line->text();
    return texts.join(QStringLiteral(" | ")).toStdString();
}

// The name's lines under `host`: their capitals at least as tall as those of the text under them;
// the name whole, or shortened with its whole a tooltip away; each line's label as high as its
// font's line, descenders included.
NameLines expectReadable(QWidget* host, const QString& name, const QFont& under, const QString& where)
{
    const NameLines lines = nameLinesOf(host, name);
    SCOPED_TRACE(where.toStdString() + ": " + shown(lines.labels));
    EXPECT_FALSE(lines.labels.isEmpty()) << "no line shows the name";
    for (const QLabel* line : lines.labels) {
        EXPECT_GE(QFontMetricsF(line->font()).capHeight(), QFontMetricsF(under).capHeight())
            << "the name is in smaller capitals than the text under it";
        EXPECT_GE(line->height(), QFontMetrics(line->font()).height()) << "the descenders of a line are cut";
        EXPECT_LE(QFontMetrics(line->font()).horizontalAdvance(line->text()), line->width()) << "a line runs out";
    }
    if (!lines.labels.isEmpty() && lines.labels.last()->text().endsWith(kEllipsis)) {
        for (const QLabel* line : lines.labels)
            EXPECT_EQ(line->toolTip().toStdString(), name.toStdString()) << "a shortened name's tooltip";
    } else {
        EXPECT_EQ(joinedLines(lines.labels).toStdString(), name.toStdString());
    }
    return lines;
}

// What the reader learns of the name: its lines, or the tooltip of a shortened one.
QString readName(const NameLines& lines)
{
    const bool cut = !lines.labels.isEmpty() && lines.labels.last()->text().endsWith(kEllipsis);
    return cut ? lines.labels.last()->toolTip() : joinedLines(lines.labels);
}

// Every text of `screen` clear of the others, and whole in its widget: all of them, or those of
// `only` where given.
void expectNoTextCutOrCrossed(QWidget* screen, const QList<QLabel*>& only = {})
{
    const QList<ShownText> seen = seenTexts(screen);
    QList<ShownText> checked;
    for (const ShownText& text : seen) {
        if (only.isEmpty() || only.contains(qobject_cast<QLabel*>(text.widget)))
            checked << text;
    }
    const QStringList faults = strayTexts(screen, seen) + cutTexts(checked);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The launched program, a patient of the case's name saved.
class PatientsWholeOnProgram : public LongNameProgram
{
protected:
    Patient* namedPatient(const LongName& name)
    {
        Patient* patient = readyPatient(QString::fromUtf8(name.last));
        patient->firstname = QString::fromUtf8(name.first);
        EXPECT_TRUE(patient->save());
        return patient;
    }

    QString picture(const char* what) const
    {
        return QStringLiteral("patients_whole_%1_%2_%3")
            .arg(QLatin1String(what))
            .arg(GetParam().width)
            .arg(QLatin1String(GetParam().name.script));
    }
};

// The report window's header.
class PatientsWholeReport : public LongNameReport
{
};

} // namespace

TEST_P(PatientsWholeOnProgram, LeftColumnNameStandsOverItsGenderLine)
{
    Patient* patient = namedPatient(GetParam().name);
    ASSERT_TRUE(driver->prepareTestFor(patient, kWaitMs)) << "the test is prepared for the patient";
    UILeftView& left = main->live().left();
    ASSERT_EQ(left.currentPatient(), patient);
    saveScreenshot(&left, picture("left"));

    const NameLines name =
        expectReadable(&left, wholeName(GetParam().name), left.patientGenderLabel()->font(), QStringLiteral("left column"));
    expectNoTextCutOrCrossed(&left);
    EXPECT_GE(name.room.top(), left.patientButton()->geometry().bottom()) << "the name runs into the photo";
    EXPECT_LE(name.room.bottom(), left.patientGenderLabel()->y()) << "the name runs into the gender and age";
}

TEST_P(PatientsWholeOnProgram, PatientListShowsTheNameInTilesAndRows)
{
    const LongName& name = GetParam().name;
    Patient* patient = namedPatient(name);
    // Alike in their first 30 characters and more: the list must still tell them apart.
    Patient* twin = namedPatient({name.script, name.first, name.last});
    twin->lastname = twin->lastname() + QStringLiteral("-Ek");
    ASSERT_TRUE(twin->save());
    main->showPatients();
    UIPatientListViewController& list = UIPatientListViewController::defaultPatientViewController();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    ASSERT_TRUE(list.showsGrid());
    saveScreenshot(&list, picture("tiles"));

    const auto cellOf = [](const PatientItemsView* items, const Patient* who) {
        for (PatientCell* cell : items->cells())
            if (cell->patient() == who)
                return cell;
        return static_cast<PatientCell*>(nullptr);
    };
    QStringList tileTexts;
    for (const Patient* each : {patient, twin}) {
        auto* tile = static_cast<UIPatientCollectionViewCell*>(cellOf(list.collectionView(), each));
        ASSERT_NE(tile, nullptr);
        const NameLines name =
            expectReadable(tile, each->name(), tile->genderValueLabel()->font(), QStringLiteral("tile"));
        expectNoTextCutOrCrossed(tile);
        EXPECT_LE(name.room.bottom(), tile->genderValueLabel()->y()) << "the name runs into the gender";
        EXPECT_LE(tile->weightValueLabel()->geometry().bottom(), tile->editButton()->y());
        tileTexts << readName(name);
    }
    EXPECT_NE(tileTexts[0], tileTexts[1]) << "two patients' tiles show the same name";

    click(list.listButton());
    ASSERT_FALSE(list.showsGrid());
    saveScreenshot(&list, picture("rows"));
    QStringList rowTexts;
    for (const Patient* each : {patient, twin}) {
        auto* row = static_cast<UIPatientTableViewCell*>(cellOf(list.myTableView(), each));
        ASSERT_NE(row, nullptr);
        const NameLines name = expectReadable(row, each->name(), row->genderLabel()->font(), QStringLiteral("row"));
        expectNoTextCutOrCrossed(row);
        EXPECT_TRUE(row->rect().contains(name.room)) << "the name runs out of its row";
        EXPECT_LT(name.room.right(), row->genderLabel()->x()) << "the name runs into the gender";
        rowTexts << readName(name);
    }
    EXPECT_NE(rowTexts[0], rowTexts[1]) << "two patients' rows show the same name";
}

TEST_P(PatientsWholeReport, HeaderNameStandsOverTheRowUnderIt)
{
    UIReportViewController window(&files);
    ASSERT_NO_FATAL_FAILURE(open(window));
    saveScreenshot(&window, QStringLiteral("patients_whole_report_%1_%2")
                                .arg(GetParam().width)
                                .arg(QLatin1String(GetParam().name.script)));

    UIReportBriefView* summary = window.briefView();
    QWidget* content = summary->contentView();
    UIStandardNameValueLabel* under = summary->durationLabel();
    const NameLines name =
        expectReadable(content, wholeName(GetParam().name), under->valueLabel()->font(), QStringLiteral("report header"));
    ASSERT_FALSE(name.labels.isEmpty());
    // (Texts of the form further down that their boxes cut are not the name's.)
    expectNoTextCutOrCrossed(&window, name.labels);
    // The first line beside "Name:", the others under it and above the header's next row.
    const QRect caption(summary->nameLabel()->nameLabel()->mapTo(content, QPoint(0, 0)),
                        summary->nameLabel()->nameLabel()->size());
    const QRect first(name.labels.first()->mapTo(content, QPoint(0, 0)), name.labels.first()->size());
    EXPECT_GE(first.left(), caption.right());
    EXPECT_TRUE(first.top() <= caption.center().y() && caption.center().y() <= first.bottom())
        << "the first line is not beside \"Name:\"";
    EXPECT_LE(name.room.bottom(), under->mapTo(content, QPoint(0, 0)).y()) << "the name runs into the row under it";
}

INSTANTIATE_TEST_SUITE_P(PatientsWhole, PatientsWholeOnProgram, ::testing::ValuesIn(nameScreens(kNames)), nameScreenCase);
INSTANTIATE_TEST_SUITE_P(PatientsWhole, PatientsWholeReport, ::testing::ValuesIn(nameScreens(kNames)), nameScreenCase);

} // namespace corvana::test
