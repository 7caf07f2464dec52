/*
 * Feeds the left column of the monitor the way the main screen and an operator would, then reads
 * its labels, buttons and fields back. Tests make a panel through makePanel() from the fixture's
 * settings and push in heart rates, patients, styles or control sets. Number labels are polled
 * with waitUntil rather than read straight after the call. Hidden or greyed parts are told apart
 * by their view alpha as well as by isEnabled(). The tests that type through the keyboard focus
 * first make the panel the active window, because a widget has the focus only in an active window.
 */
#include "app/monitor/UILeftView.h"

#include "app/control/MainScreenState.h"
#include "app/monitor/UIBPTextField.h"
#include "app/monitor/UIVeltroBLEView.h"
#include "app/monitor/ViewLook.h"
#include "app/settings/BundlePicture.h"
#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/controls/NameLinesView.h"
#include "ecgtools/controls/StandardStateButton.h"

#include "tests/app/monitor/MonitorFixture.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <memory>
#include <utility>
#include <vector>

namespace corvana {
namespace {

using test::MonitorTest;
using test::waitUntil;

// The column as the main screen makes it on a 2560 x 1440 screen.
class LeftPanel : public MonitorTest
{
protected:
    // The scale goes in twice: once multiplied into the rectangle and once as an argument for the
    // contents, so the two must stay the same factor. Anything the panel should pick up from
    // settings has to be stored before this call.
    std::unique_ptr<UILeftView> makePanel()
    {
        return std::make_unique<UILeftView>(QRectF(0, 0, 320 * kHalf, 2800 * kHalf), *settings, kHalf);
    }
    static QImage face(const UILeftView& panel)
    {
        return panel.patientButton()->backgroundImage(ControlState::Normal);
    }
    // Loads the expected picture at the button's own size, because comparing two QImages with ==
    // compares their dimensions as well as their pixels.
    static QImage facePicture(const UILeftView& panel, const char* name)
    {
        return bundlePicture(UILeftView::kFaceBundle, name, panel.patientButton()->size());
    }
};

TEST_F(LeftPanel, HeartRateReserveIsThePredictedMaximumLessTheHeartRate)
{
    struct Case
    {
        int32_t heartRate;
        int64_t predicted;
        const char* reserve;
    };
    // The reserve is the predicted maximum minus the rate: 170 - 95 gives 75. It may be zero or
    // negative, so 170 - 180 shows as -10. A predicted maximum of 0 or below counts as unknown and
    // shows "--".
    const Case cases[] = {{95, 170, "75"}, {95, 0, "--"}, {180, 170, "-10"}, {170, 170, "0"}, {60, -3, "--"}};
    const auto panel = makePanel();
    // One panel serves all cases, so each reserve has to replace the text of the case before it; a
    // "--" after "75" shows that an old number does not linger. The second argument stays at 150
    // throughout and has no part in the expected result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reserve);
        panel->heartRate(c.heartRate, 150, c.predicted);
        ASSERT_TRUE(waitUntil([&] { return panel->heartValueLabel()->text() == QString::number(c.heartRate); }));
        ASSERT_TRUE(waitUntil([&] { return panel->hrrValueLabel()->text() == QLatin1String(c.reserve); }));
    }
    panel->spO2(97);
    EXPECT_TRUE(waitUntil([&] { return panel->spO2ValueLabel()->text() == QStringLiteral("97"); }));
}

// While every lead is too noisy to count beats, the heart rate shown is held: it fades, as an idle
// entry does, and says why; it comes back whole when beats are counted again.
TEST_F(LeftPanel, AHeartRateHeldForNoiseFadesAndSaysWhy)
{
    const auto panel = makePanel();
    panel->heartRate(88, 150, 170);
    ASSERT_TRUE(waitUntil([&] { return panel->heartValueLabel()->text() == QStringLiteral("88"); }));
    panel->noisyECG(true);
    EXPECT_DOUBLE_EQ(viewAlpha(panel->heartValueLabel()), 0.3);
    EXPECT_TRUE(panel->heartValueLabel()->toolTip().contains(QStringLiteral("too noisy")));
    EXPECT_EQ(panel->heartValueLabel()->text(), QStringLiteral("88")) << "the held rate stays";
    // Ending the noise restores the alpha and clears the tooltip by itself; no new heartRate()
    // call is needed for it.
    panel->noisyECG(false);
    EXPECT_DOUBLE_EQ(viewAlpha(panel->heartValueLabel()), 1.0);
    EXPECT_TRUE(panel->heartValueLabel()->toolTip().isEmpty());
}

TEST_F(LeftPanel, ShowsAStoredPatientWithTheFaceOfTheirGenderAndGoesBackToNone)
{
    const auto panel = makePanel();
    // The fixture's patient is expected to show the female face, so this test sets the gender only
    // on the second patient, where 0 stands for unknown and 1 for male.
    Patient* anna = readyPatient();
    ASSERT_TRUE(anna->save());
    panel->letPatient(anna);
    EXPECT_EQ(panel->currentPatient(), anna);
    EXPECT_EQ(panel->patientNameView()->set().lines, QStringList{anna->name()});
    EXPECT_EQ(panel->patientGenderLabel()->text(), anna->genderString() + QLatin1Char(' ') + anna->ageString());
    // The patient button and the create button trade places through their alpha: with a patient
    // the first is at 1 and the second at 0, and without one it is the other way round.
    EXPECT_EQ(viewAlpha(panel->patientButton()), 1.0);
    EXPECT_EQ(viewAlpha(panel->createPatientButton()), 0.0);
    EXPECT_EQ(face(*panel), facePicture(*panel, "female_face"));
    EXPECT_EQ(panel->patientButton()->borderColor(), zkStressTestGlobal(kHalf).femaleColor());

    // A long hyphenated name puts the fitting of the name under strain: the lines have to fit
    // their labels without the type shrinking below that of the line underneath.
    Patient* other = readyPatient(QStringLiteral("Brandt-Oberhausen-Wittgenstein"));
    other->gender = 0;
    panel->letPatient(other);
    EXPECT_EQ(panel->currentPatient(), other);
    // A name longer than the form allows is never in smaller type than the gender and age.
    EXPECT_GE(QFontMetricsF(panel->patientNameView()->set().font).capHeight(),
              QFontMetricsF(panel->patientGenderLabel()->font()).capHeight());
    // Each line is measured in its own font against its own label, so a name that is broken over
    // several lines is checked piece by piece for clipping.
    for (const QLabel* line : panel->patientNameView()->lines())
        EXPECT_LE(QFontMetrics(line->font()).horizontalAdvance(line->text()), line->width());
    EXPECT_EQ(face(*panel), facePicture(*panel, "unknow_face"));
    // The same pointer is handed over again after its gender changed. A panel that skipped a
    // patient it already shows would keep the unknown face here.
    other->gender = 1;
    panel->letPatient(other);
    EXPECT_EQ(face(*panel), facePicture(*panel, "male_face"));

    // Null means that no patient is chosen: the placeholders "Name" and "Gender Age" return, and
    // the create button comes back.
    panel->letPatient(nullptr);
    EXPECT_EQ(panel->currentPatient(), nullptr);
    EXPECT_EQ(panel->patientNameView()->set().lines, QStringList{QStringLiteral("Name")});
    // The placeholder gets the full design size again, 54 points times the scale, whatever size
    // the long name before it was given.
    EXPECT_EQ(panel->patientNameView()->set().font.pixelSize(), qRound(54 * kHalf));
    EXPECT_EQ(panel->patientGenderLabel()->text(), QStringLiteral("Gender Age"));
    EXPECT_EQ(viewAlpha(panel->patientButton()), 0.0);
    EXPECT_EQ(viewAlpha(panel->createPatientButton()), 1.0);
}

TEST_F(LeftPanel, APatientPhotoIsShownInPlaceOfTheFace)
{
    const auto panel = makePanel();
    Patient* anna = readyPatient();
    // One flat colour makes the check independent of scaling: however the photo is stretched to
    // the button, its middle stays the same red. PNG is lossless, so the colour can be compared
    // exactly.
    QImage photo(40, 40, QImage::Format_RGB32);
    photo.fill(Qt::darkRed);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "PNG");
    // The patient holds the photo as encoded file bytes, not as pixels. It is set before
    // letPatient(), which is the call that brings it onto the button.
    anna->faceimage = png;
    panel->letPatient(anna);
    const QImage shown = face(*panel);
    ASSERT_FALSE(shown.isNull());
    // Only the middle is sampled, so the check says nothing about how the edges or corners of the
    // button are drawn.
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::darkRed));
}

TEST_F(LeftPanel, BloodPressureBlockGreysButTheRequestButtonKeepsItsAlpha)
{
    const auto panel = makePanel();
    panel->enableBPTo(false);
    EXPECT_FALSE(panel->requestBPButton()->isEnabled());
    // Disabled and faded are separate here: the request button stops taking clicks but stays fully
    // opaque, while the views around it drop to 0.3. The fade therefore has to be set view by view
    // and not on a parent they all share.
    EXPECT_EQ(viewAlpha(panel->requestBPButton()), 1.0);
    // The casts give the braced list one element type; without them the loop could not deduce a
    // type from labels and fields mixed together.
    for (QWidget* view : {static_cast<QWidget*>(panel->systolicLabel()), static_cast<QWidget*>(panel->diastolicLabel()),
                          static_cast<QWidget*>(panel->sepBPImageView()), static_cast<QWidget*>(panel->systolicField()),
                          static_cast<QWidget*>(panel->diastolicField())})
        EXPECT_DOUBLE_EQ(viewAlpha(view), 0.3);
    EXPECT_FALSE(panel->diastolicField()->isEnabled());
    // The colour of typed text changes with the enabled state as well: light grey while off, and
    // back to the teal 0x52, 0xb6, 0xb8 when switched on again.
    EXPECT_EQ(panel->diastolicField()->palette().color(QPalette::Text), QColor(Qt::lightGray));
    panel->enableBPTo(true);
    EXPECT_TRUE(panel->requestBPButton()->isEnabled());
    EXPECT_EQ(viewAlpha(panel->systolicField()), 1.0);
    EXPECT_EQ(panel->diastolicField()->palette().color(QPalette::Text), QColor(0x52, 0xb6, 0xb8));
}

TEST_F(LeftPanel, ATypedPairReachesTheOwnersHandler)
{
    const auto panel = makePanel();
    // The first pair is entered while no handler is set. Return still takes the entry and empties
    // the systolic field.
    panel->systolicField()->setText(QStringLiteral("120"));
    panel->diastolicField()->setText(QStringLiteral("80"));
    QTest::keyClick(panel->diastolicField(), Qt::Key_Return);
    EXPECT_TRUE(panel->systolicField()->text().isEmpty());

    std::vector<std::pair<float, float>> handed;
    panel->setHandler_BP([&](float sys, float dia) { handed.emplace_back(sys, dia); });
    panel->systolicField()->setText(QStringLiteral("142.5"));
    panel->diastolicField()->setText(QStringLiteral("91"));
    QTest::keyClick(panel->diastolicField(), Qt::Key_Return);
    // Exactly one pair arrives: 120/80, entered before the handler was set, is not delivered late.
    // The half in 142.5 also survives the way from text to float.
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_FLOAT_EQ(handed[0].first, 142.5f);
    EXPECT_FLOAT_EQ(handed[0].second, 91.0f);
}

TEST_F(LeftPanel, LayoutButtonShowsTheStoredStyleAndIgnoresUnknownStyles)
{
    struct Case
    {
        QVariant stored;
        const char* picture; // none: no picture
    };
    // None stored is a fresh install, whose sweep shows 3x4.
    const Case cases[] = {{3, "3x4"}, {2, "6x2"}, {1, "12x1"}, {0, "3x4"}, {5, nullptr}, {QVariant(), "3x4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        // Settings last longer than the panel of one case, so the value of the previous case has
        // to be overwritten or removed. The invalid QVariant marks the case where the key must be
        // absent, not merely empty.
        if (c.stored.isValid())
            settings->setValue(QStringLiteral("realtime_laststyle"), c.stored);
        else
            settings->remove(QStringLiteral("realtime_laststyle"));
        // A new panel is made for each case after the setting was written, since the stored style
        // is expected on the button without any further call.
        const auto panel = makePanel();
        const QImage shown = panel->ECGStyleButton()->backgroundImage(ControlState::Normal);
        // A stored style of 5 leaves the button without a picture. The case ends here, as there is
        // no picture name to load or compare.
        if (!c.picture) {
            EXPECT_TRUE(shown.isNull());
            continue;
        }
        EXPECT_EQ(shown, bundlePicture(UILeftView::kBundle, c.picture, panel->ECGStyleButton()->size()));
        // At run time an unknown style is treated differently from a stored one: 5 is ignored and
        // the picture already shown stays, where a stored 5 gives no picture at all.
        panel->ecgStyleButton(5);
        EXPECT_EQ(panel->ECGStyleButton()->backgroundImage(ControlState::Normal), shown);
    }
}

TEST_F(LeftPanel, StateControlsSwitchTheToolButtons)
{
    const auto panel = makePanel();
    // Before any control set is applied the tools for events and video are off and the report
    // button is invisible, so a new panel offers nothing that needs a running test.
    EXPECT_FALSE(panel->addEventButton()->isEnabled());
    EXPECT_FALSE(panel->recordVideoButton()->isEnabled());
    EXPECT_EQ(viewAlpha(panel->reportButton()), 0.0);

    panel->applyControls(MainScreenState::controlsOf(MainScreenState::kExercise));
    EXPECT_TRUE(panel->addEventButton()->isEnabled());
    EXPECT_TRUE(panel->endButton()->isEnabled());
    EXPECT_FALSE(panel->homeButton()->isEnabled());
    EXPECT_TRUE(panel->systolicField()->isEnabled());

    // Applied on top of the exercise set to the same panel, so review has to undo what exercise
    // switched on: the report button appears, the end button vanishes, pressure entry closes and
    // home opens again.
    panel->applyControls(MainScreenState::controlsOf(MainScreenState::kReview));
    EXPECT_EQ(viewAlpha(panel->reportButton()), 1.0);
    EXPECT_EQ(viewAlpha(panel->endButton()), 0.0);
    EXPECT_FALSE(panel->systolicField()->isEnabled());
    EXPECT_TRUE(panel->homeButton()->isEnabled());
}

TEST_F(LeftPanel, AmplifierBoxFollowsItsStatesAndNamesWithoutThePrefix)
{
    struct Case
    {
        int64_t state;
        bool button;
        bool name;
        bool spinner;
    };
    // The spinner runs in states 0 to 2, the name is live in 2 and 3, and the button works only in
    // 3. State 4 has all three off.
    const Case cases[] = {{0, false, false, true}, {1, false, false, true}, {2, false, true, true},
                          {3, true, true, false},  {4, false, false, false}};
    const auto panel = makePanel();
    UIVeltroBLEView* box = panel->veltroView();
    EXPECT_EQ(box->state(), 0);
    EXPECT_TRUE(box->spinnerRunning());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        box->setState(c.state);
        EXPECT_EQ(box->VeltroButton()->isEnabled(), c.button);
        EXPECT_EQ(box->nameLabel()->isEnabled(), c.name);
        // A disabled name is greyed.
        EXPECT_EQ(box->nameLabel()->palette().color(QPalette::Current, QPalette::WindowText) == QColor(Qt::lightGray),
                  !c.name);
        EXPECT_EQ(box->spinnerRunning(), c.spinner);
    }
    // A state outside the table is kept and reported back as given, but it does not start the
    // spinner.
    box->setState(7);
    EXPECT_EQ(box->state(), 7);
    EXPECT_FALSE(box->spinnerRunning());

    // The label leaves out the leading letters and shows 12345 alone. The tooltip keeps the full
    // name and adds the rate in brackets on a second line.
    box->setName(QStringLiteral("QORVA12345"));
    EXPECT_EQ(box->nameLabel()->text(), QStringLiteral("12345"));
    box->setRate(500);
    EXPECT_EQ(box->toolTip(), QStringLiteral("QORVA12345\n(500)"));
}

TEST_F(LeftPanel, DeviceControlViewSitsInItsRowAtTheFoot)
{
    const auto panel = makePanel();
    // Created without a parent; the panel becomes its parent, and Qt then deletes it together with
    // the panel.
    auto* device = new QWidget;
    panel->setDeviceControlView(device);
    EXPECT_EQ(device->parentWidget(), panel.get());
    // The row is placed from the bottom edge: it starts 420 design points above the foot and is
    // 180 high, which at half scale is 210 and 90 pixels.
    EXPECT_EQ(device->geometry(), QRectF(0, panel->height() - 420 * kHalf, panel->width(), 180 * kHalf).toRect());
    const int boxY = panel->veltroView()->y();
    // Qt holds back the resize event of a hidden widget until it is shown. With the panel visible
    // the new layout is in place as soon as resize() returns.
    panel->show();
    panel->resize(panel->width(), panel->height() + 100);
    // The amplifier box is tied to the foot as well, so a panel 100 pixels taller moves it down by
    // exactly 100.
    EXPECT_EQ(panel->veltroView()->y(), boxY + 100);
}

TEST_F(LeftPanel, LooksRightWithAPatientAndValues)
{
    const auto panel = makePanel();
    panel->resize(panel->width(), 1400);
    Patient* anna = readyPatient();
    panel->letPatient(anna);
    panel->heartRate(128, 140, 155);
    panel->spO2(97);
    panel->systolicLabel()->setText(QStringLiteral("150"));
    panel->diastolicLabel()->setText(QStringLiteral("90"));
    panel->ecgStyleButton(3);
    panel->veltroView()->setState(3);
    panel->veltroView()->setName(QStringLiteral("QORVA12345"));
    panel->applyControls(MainScreenState::controlsOf(MainScreenState::kExercise));
    // The picture is saved only after the saturation, set after the heart rate, has reached its
    // label; otherwise it could show the panel without its numbers.
    ASSERT_TRUE(waitUntil([&] { return panel->spO2ValueLabel()->text() == QStringLiteral("97"); }));
    savePicture(*panel, "left_panel");
}

TEST_F(LeftPanel, TypingTurnsBothFieldsWhiteOverTheLabels)
{
    const auto panel = makePanel();
    panel->resize(panel->width(), 1400);
    panel->systolicLabel()->setText(QStringLiteral("150"));
    panel->diastolicLabel()->setText(QStringLiteral("90"));
    panel->show();
    panel->activateWindow();
    QApplication::setActiveWindow(panel.get());
    ASSERT_TRUE(waitUntil([&] { return panel->isActiveWindow(); }));
    // The focus is waited for before typing, so that the field is being edited when the digits
    // arrive.
    panel->systolicField()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return panel->systolicField()->hasFocus(); }));
    QTest::keyClicks(panel->systolicField(), QStringLiteral("135"));
    // The field checked is the one that was not typed in: a digit in the systolic field also turns
    // the diastolic one white and opaque, so that the 90 on the label beneath does not show
    // through.
    EXPECT_EQ(panel->diastolicField()->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_TRUE(panel->diastolicField()->autoFillBackground());
    savePicture(*panel, "left_panel_typing");
}

// A diastolic typed alone at the end of a test is refused for want of a systolic value; the test
// then ends, with the refusal still open or after it was closed. The digits belong to that entry:
// the next test's "150/" finds the diastolic field empty, and Return hands on no 150/90.
TEST_F(LeftPanel, ARefusedDiastolicDoesNotOutliveItsTest)
{
    // Both orders are needed because the refusal and the end of the test each touch the field: in
    // one case the state changes while the box is open, in the other the box is closed first.
    const struct
    {
        const char* name;
        bool endsUnderTheAlert;
    } cases[] = {{"ended with the refusal open", true}, {"ended after the refusal was closed", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto panel = makePanel();
        std::vector<std::pair<float, float>> handed;
        panel->setHandler_BP([&](float sys, float dia) { handed.emplace_back(sys, dia); });
        panel->applyControls(MainScreenState::controlsOf(MainScreenState::kExercise));
        panel->show();
        panel->activateWindow();
        QApplication::setActiveWindow(panel.get());
        ASSERT_TRUE(waitUntil([&] { return panel->isActiveWindow(); }));
        QTest::mouseClick(panel->diastolicField(), Qt::LeftButton, {}, panel->diastolicField()->rect().center());
        ASSERT_TRUE(waitUntil([&] { return panel->diastolicField()->hasFocus(); }));
        QTest::keyClicks(panel->diastolicField(), QStringLiteral("90"));
        QTest::keyClick(panel->diastolicField(), Qt::Key_Return);
        QMessageBox* refusal = nullptr;
        // The panel gives no access to its message box, so it is looked for among the
        // application's top-level windows. That the key click has returned while the box is still
        // up means the box does not block the caller.
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
                    refusal = box;
            return refusal != nullptr;
        })) << "no refusal";
        EXPECT_EQ(refusal->text().toStdString(), "Invalid systolic blood pressure.");
        // The refusal has the keyboard, as on a screen with a window manager.
        QApplication::setActiveWindow(refusal);
        ASSERT_TRUE(waitUntil([&] { return refusal->isActiveWindow(); }));
        if (!c.endsUnderTheAlert) {
            refusal->accept();
            QApplication::setActiveWindow(panel.get());
            ASSERT_TRUE(waitUntil([&] { return panel->isActiveWindow(); }));
        }
        // Review stands for the end of the test. In the first case the box is accepted only after
        // this, so closing it must not bring the refused 90 back into the field.
        panel->applyControls(MainScreenState::controlsOf(MainScreenState::kReview));
        if (c.endsUnderTheAlert)
            refusal->accept();
        EXPECT_TRUE(panel->diastolicField()->text().isEmpty()) << panel->diastolicField()->text().toStdString();

        // The next test.
        panel->applyControls(MainScreenState::controlsOf(MainScreenState::kExercise));
        QApplication::setActiveWindow(panel.get());
        ASSERT_TRUE(waitUntil([&] { return panel->isActiveWindow(); }));
        QTest::mouseClick(panel->systolicField(), Qt::LeftButton, {}, panel->systolicField()->rect().center());
        ASSERT_TRUE(waitUntil([&] { return panel->systolicField()->hasFocus(); }));
        // The slash is not entered as text but moves the focus to the diastolic field, which is
        // why the test can wait for that focus without a click.
        QTest::keyClicks(panel->systolicField(), QStringLiteral("150/"));
        ASSERT_TRUE(waitUntil([&] { return panel->diastolicField()->hasFocus(); })) << "\"/\" moves on";
        EXPECT_TRUE(panel->diastolicField()->text().isEmpty()) << panel->diastolicField()->text().toStdString();
        QTest::keyClick(panel->diastolicField(), Qt::Key_Return);
        // The streamed values are evaluated only when the check fails, and then the list has an
        // entry; front() is never called on an empty list.
        EXPECT_TRUE(handed.empty()) << handed.front().first << "/" << handed.front().second;
        // Return on the empty field may have opened another refusal. It is closed here, since a
        // box left visible would be taken for the refusal of the next case.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top))
                box->close();
    }
}

} // namespace
} // namespace corvana
