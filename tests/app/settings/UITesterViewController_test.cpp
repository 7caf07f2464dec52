#include "app/settings/UITesterViewController.h"

#include "acquisition/sim/zkECGDemo.h"
#include "app/records/NSImportECGFromText.h"
#include "app/records/Patient.h"
#include "app/records/RecordStore.h"
#include "app/settings/STTestTableViewCell.h"
#include "app/settings/STTestTableViewController.h"
#include "ecgtools/controls/UIStandardSelectButton.h"

#include "tests/app/settings/SettingsFixture.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempDocuments.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace corvana {
namespace {

using test::answer;
using test::shownAlert;

// The tools on a fresh Documents folder (record store included) and fresh user settings.
class TesterTools : public testing::Test
{
protected:
    void SetUp() override
    {
        test::qtApp();
        RecordStore::close();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, userSettings.path());
        previousOrganisation = QCoreApplication::organizationName();
        QCoreApplication::setOrganizationName(QStringLiteral("corvana-tests"));
        tester = std::make_unique<UITesterViewController>();
        tester->show();
    }
    void TearDown() override
    {
        tester.reset();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(w))
                w->close();
        }
        QCoreApplication::setOrganizationName(previousOrganisation);
        RecordStore::close();
    }

    static int patientCount() { return int(Patient::myPatients().value().size()); }
    static QStringList alertTitles()
    {
        QStringList titles;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                titles << box->windowTitle();
        }
        titles.sort();
        return titles;
    }

    test::TempDocuments docs;
    QTemporaryDir userSettings;
    QString previousOrganisation;
    std::unique_ptr<UITesterViewController> tester;
};

TEST_F(TesterTools, ListsItsToolsUnderTheWarningTitle)
{
    EXPECT_EQ(tester->titleLabel()->text(), "Warning Tester Only!");
    EXPECT_FALSE(tester->backButton()->isVisible());
    QStringList rows;
    for (int i = 0; i < tester->tableView()->count(); ++i) {
        if (QWidget* cell = tester->tableView()->itemWidget(tester->tableView()->item(i)))
            rows << cell->objectName();
    }
    EXPECT_EQ(rows, QStringList({"remove_patients", "create_patients", "st_test", "moreCPU", "ECG_Connected",
                                 "software_reset", "import_ECG"}));
}

// Factors count only with "Done"; the page outlives the tools and shows the last picks again.
TEST_F(TesterTools, STFactorsTakeEffectWithDoneAndLastForTheRun)
{
    tester->didSelectRow("st_test");
    STTestTableViewController* page = STTestTableViewController::shared();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(tester->topViewController(), page);
    EXPECT_EQ(tester->titleLabel()->text(), "Rate ST Test Only");
    ASSERT_TRUE(tester->doneButton()->isVisible());
    EXPECT_EQ(page->cellForLead(6)->ratioSTSelectButton()->availableItems().size(), 19);
    EXPECT_EQ(page->cellForLead(6)->ratioSTSelectButton()->availableItems().constLast().str(), "ST x 19");

    const std::pair<int, float> picks[] = {{6, 5}, {0, 19}, {11, 2}}; // V1 x5, I x19, V6 x2
    for (const auto& [lead, factor] : picks)
        test::pick(page->cellForLead(lead)->ratioSTSelectButton(), factor);
    for (const float rate : page->rateSTsArray())
        EXPECT_EQ(rate, 1.0f) << "nothing counts before Done";
    tester->doneButton()->click();
    EXPECT_EQ(tester->topViewController(), tester->tableView());
    STTestTableViewController::Rates expected;
    expected.fill(1.0f);
    for (const auto& [lead, factor] : picks)
        expected[std::size_t(lead)] = factor;
    EXPECT_EQ(page->rateSTsArray(), expected);

    // Back instead of Done keeps the factors in use.
    tester->didSelectRow("st_test");
    test::pick(page->cellForLead(7)->ratioSTSelectButton(), 3);
    tester->backButton()->click();
    EXPECT_EQ(page->rateSTsArray(), expected);

    tester = std::make_unique<UITesterViewController>();
    ASSERT_EQ(STTestTableViewController::shared(), page);
    tester->didSelectRow("st_test");
    EXPECT_EQ(tester->topViewController(), page);
    EXPECT_EQ(page->cellForLead(6)->ratioSTSelectButton()->title(), "ST x 5");
}

TEST_F(TesterTools, CreatesAThousandStoredPatients)
{
    tester->didSelectRow("create_patients");
    RecordStore::close(); // what a restart sees
    const QList<Patient*> patients = Patient::myPatients().value();
    ASSERT_EQ(patients.size(), UITesterViewController::kPatientCount);
    QSet<QString> identifiers;
    for (Patient* p : patients) {
        identifiers.insert(p->identifier());
        const QString n = p->identifier().mid(QStringLiteral("Identifier ").size());
        EXPECT_EQ(p->firstname(), n + " first");
        EXPECT_EQ(p->lastname(), "last " + n);
        EXPECT_GE(p->height(), 150.0f);
        EXPECT_LE(p->height(), 199.0f);
        EXPECT_GE(p->weight(), 50.0f);
        EXPECT_LE(p->weight(), 79.0f);
        EXPECT_TRUE(p->gender() >= 1 && p->gender() <= 3) << p->gender();
        EXPECT_TRUE(p->birthday().isValid());
        EXPECT_GE(p->birthday().year(), 1939);
        EXPECT_LE(p->birthday().year(), 2019);
    }
    EXPECT_EQ(identifiers.size(), UITesterViewController::kPatientCount);
    EXPECT_TRUE(identifiers.contains("Identifier 1"));
    EXPECT_TRUE(identifiers.contains("Identifier 1000"));
}

// Raw calendar numbers: a day or month of 0 falls back into the month or year before.
TEST(TesterBirthday, FallsBackLikeTheCalendar)
{
    const std::pair<std::array<int, 3>, QDate> cases[] = {
        {{1, 1, 1940}, QDate(1940, 1, 1)},   {{0, 1, 1940}, QDate(1939, 12, 31)}, {{0, 0, 1940}, QDate(1939, 11, 30)},
        {{15, 0, 2000}, QDate(1999, 12, 15)}, {{30, 2, 2001}, QDate(2001, 3, 2)},  {{30, 11, 2019}, QDate(2019, 11, 30)},
    };
    for (const auto& [raw, date] : cases)
        EXPECT_EQ(UITesterViewController::birthday(raw[0], raw[1], raw[2]), date) << raw[0] << "." << raw[1];
}

// Removing every patient asks first and, once confirmed, reaches the file.
TEST_F(TesterTools, RemovingPatientsAsksAndSaves)
{
    for (int i = 0; i < 3; ++i)
        Patient::createPatient()->save();
    tester->didSelectRow("remove_patients");
    ASSERT_NE(shownAlert("Remove Patients?"), nullptr);
    answer("Cancel");
    EXPECT_EQ(patientCount(), 3);

    tester->didSelectRow("remove_patients");
    answer("Remove");
    RecordStore::close();
    EXPECT_EQ(patientCount(), 0);
}

TEST_F(TesterTools, MoreCPUStartsAndStopsTheLoad)
{
    tester->didSelectRow("moreCPU");
    ASSERT_NE(tester->controlCPUTimer(), nullptr);
    EXPECT_TRUE(tester->controlCPUTimer()->isActive());
    EXPECT_EQ(tester->controlCPUTimer()->interval(), 1000);
    ASSERT_NE(shownAlert("启动了CPU占用"), nullptr);
    answer("OK");
    tester->didSelectRow("moreCPU");
    EXPECT_EQ(tester->controlCPUTimer(), nullptr);
    ASSERT_NE(shownAlert("CPU占用已关闭"), nullptr);
    answer("知道了");
}

TEST_F(TesterTools, DisconnectSwitchDrivesTheSimulatedAmplifier)
{
    ASSERT_NE(tester->switchButton(), nullptr);
    tester->switchButton()->click();
    EXPECT_TRUE(zkECGDemo::defaultECG().demoDisconnected());
    tester->switchButton()->click();
    EXPECT_FALSE(zkECGDemo::defaultECG().demoDisconnected());
}

TEST_F(TesterTools, SoftwareResetForgetsOnlyTheRampAnswers)
{
    {
        QSettings defaults;
        defaults.setValue("RampAuto_Default_Power_Key", 200);
        defaults.setValue("RampAuto_Default_Duration_Key", 10);
        defaults.setValue("LAST_CONNECTED_DEVICE_NAME", "QORVA12345");
    }
    tester->didSelectRow("software_reset");
    ASSERT_NE(shownAlert("Reset completed"), nullptr);
    const QSettings defaults;
    EXPECT_FALSE(defaults.contains("RampAuto_Default_Power_Key"));
    EXPECT_FALSE(defaults.contains("RampAuto_Default_Duration_Key"));
    EXPECT_EQ(defaults.value("LAST_CONNECTED_DEVICE_NAME").toString(), "QORVA12345");
}

// Each picked file is converted in turn and answered on its own; a file that is no text says so.
TEST_F(TesterTools, ImportSaysForEachFileWhetherItWorked)
{
    QTemporaryDir source;
    const auto write = [&source](const char* name, const QByteArray& bytes) {
        QFile file(source.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString good = write("good.txt", "SampleRate=500\n1,2,3,4,5,6,7,8\n");
    const QString binary = write("binary.txt", QByteArray("\xff\xfe\x00\x01", 4));
    tester->documentPickerDidPick({good, binary});
    EXPECT_EQ(alertTitles(), QStringList({"Completed", "Import failed"}));
    QFile output(NSImportECGFromText::outputPath());
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    EXPECT_EQ(output.size(), 16);
}

} // namespace
} // namespace corvana
