#pragma once

#include "app/patients/PatientsMainScreen.h"
#include "app/patients/UIPatientViewControllerDelegate.h"
#include "app/records/StaticLevel.h"
#include "tests/app/records/RecordsTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

#include <optional>

namespace corvana::test {

// The main screen as the patient screens see it: a state and a test that a test sets, and a
// log of the requests handed to it.
class MainScreenStandIn : public PatientsMainScreen, public UIPatientViewControllerDelegate
{
public:
    MainScreenStandIn() { setShared(this); }

    int64_t currentState() const override { return state; }
    StressTest* currentTest() const override { return test; }
    void openStressTestWithURI(const QString& uri) override { requests << QStringLiteral("open ") + uri; }
    void retest(StressTest* retested) override { requests << QStringLiteral("retest ") + retested->URI(); }
    void pickMedicalHistory(QWidget*, const QString& text, std::function<void(const QString&)> handler) override
    {
        requests << QStringLiteral("pick ") + text;
        handler(text + QStringLiteral(" Diabetes"));
    }
    void newSchemeActionWithPatient(Patient* patient) override { requests << QStringLiteral("new ") + patient->name(); }
    void showExistDelegateWithStressTest(StressTest* shown) override
    {
        requests << QStringLiteral("show ") + shown->URI();
    }

    int64_t state = kHome;
    StressTest* test = nullptr;
    QStringList requests;
};

// The patient screens on the program's store in a fresh Documents folder, with the main
// screen stood in for.
class PatientScreens : public Records
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
    }
    void TearDown() override
    {
        closeBoxes();
        Records::TearDown();
    }

    // The alerts now open, by title (or text when the title is empty).
    static QList<QMessageBox*> boxes()
    {
        QList<QMessageBox*> open;
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                open.append(box);
        }
        return open;
    }
    static QStringList boxTexts()
    {
        QStringList texts;
        for (QMessageBox* box : boxes())
            texts << (box->windowTitle() + QStringLiteral(" / ") + box->text());
        return texts;
    }
    // Presses the button of that title in the one open alert.
    static void answer(const QString& button)
    {
        const QList<QMessageBox*> open = boxes();
        ASSERT_EQ(open.size(), 1) << boxTexts().join(u'\n').toStdString();
        for (QAbstractButton* candidate : open.first()->buttons()) {
            if (candidate->text() == button) {
                candidate->click();
                QCoreApplication::processEvents();
                return;
            }
        }
        FAIL() << "no button " << button.toStdString();
    }
    static void closeBoxes()
    {
        for (QMessageBox* box : boxes())
            box->done(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A saved patient with a saved test, made `minutesAgo` before now.
    StressTest* savedTest(Patient* patient, int minutesAgo = 0)
    {
        StressTest* test = newTest(patient);
        test->date = QDateTime::currentDateTime().addSecs(-60 * minutesAgo);
        test->name = QStringLiteral("Bruce");
        EXPECT_TRUE(test->save());
        return test;
    }

    MainScreenStandIn mainScreen;
};

} // namespace corvana::test
