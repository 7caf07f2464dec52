#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/UIStandardArrowLabel.h"
#include "ecgtools/controls/UIStandardBirthdayView.h"
#include "ecgtools/controls/UIStandardBlockView.h"
#include "ecgtools/controls/UIStandardButton.h"
#include "ecgtools/controls/UIStandardCheckBoxButton.h"
#include "ecgtools/controls/UIStandardEditTableView.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardInputTextView.h"
#include "ecgtools/controls/UIStandardLabel.h"
#include "ecgtools/controls/UIStandardNameInputLabel.h"
#include "ecgtools/controls/UIStandardNameValueLabel.h"
#include "ecgtools/controls/UIStandardPageControlView.h"
#include "ecgtools/controls/UIStandardRadioSelectButton.h"
#include "ecgtools/controls/UIStandardRateControlButton.h"
#include "ecgtools/controls/UIStandardSTControlView.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "ecgtools/controls/UIStandardSelectViewController.h"
#include "ecgtools/review/UIECGSettingsView.h"

#include "tests/support/QtApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Each control is drawn on a white sheet at half scale, as on a 2560-point screen, and
// saved beside the test program (build-folder/control-renders) for a person to look at.
constexpr float kScale = 0.5f;

struct RenderCase
{
    const char* name;
    QSize sheet;
    std::function<void(QWidget* sheet)> build;
    friend void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }
};

NSItemObjects someItems()
{
    NSItemObjects items;
    for (const char* text : {"Bruce", "Modified Bruce", "Naughton", "Balke"})
        items.append(NSItemObject(QString::fromLatin1(text), static_cast<float>(items.size())));
    return items;
}

const RenderCase kCases[] = {
    {"Buttons", {700, 80},
     [](QWidget* s) {
         (new UIStandardButton(QRectF(10, 10, 200, 60), kScale, s))->setTitle("Start");
         auto* disabled = new UIStandardButton(QRectF(230, 10, 200, 60), kScale, s);
         disabled->setTitle("Disabled");
         disabled->setEnabled(false);
         (new UIStandardButton(QRectF(450, 10, 200, 60), s))->setTitle("Plain");
     }},
    {"RateControlButton", {200, 80},
     [](QWidget* s) { (new UIStandardRateControlButton(QRectF(10, 10, 160, 60), s))->setTitle("25mm/s"); }},
    {"CheckBoxes", {500, 60},
     [](QWidget* s) {
         auto* on = new UIStandardCheckBoxButton(QRectF(10, 5, 220, 45), kScale, s);
         on->setTitle("Print ST");
         on->setSelected(true);
         (new UIStandardCheckBoxButton(QRectF(250, 5, 220, 45), kScale, s))->setTitle("Print HR");
     }},
    {"RadioButtons", {700, 60},
     [](QWidget* s) {
         auto* on = new UIStandardRadioSelectButton(QRectF(10, 5, 200, 45), kScale, s);
         on->setTitle("Treadmill");
         on->setSelected(true);
         (new UIStandardRadioSelectButton(QRectF(230, 5, 200, 45), kScale, s))->setTitle("Ergometer");
         auto* off = new UIStandardRadioSelectButton(QRectF(450, 5, 200, 45), kScale, s);
         off->setTitle("Disabled");
         off->setSelected(true);
         off->setEnabled(false);
     }},
    {"Labels", {700, 120},
     [](QWidget* s) {
         (new UIStandardLabel(QRectF(10, 5, 300, 30), kScale, s))->setText("Standard label");
         auto* nv = new UIStandardNameValueLabel(QRectF(10, 40, 300, 30), kScale, s);
         nv->nameLabel()->setText("Heart rate:");
         nv->setString("72 bpm");
         auto* arrow0 = new UIStandardArrowLabel(QRectF(350, 10, 150, 30), s);
         arrow0->textLabel()->setText("8.2 METs");
         arrow0->textLabel()->setFont(StandardFonts::regular(16));
         auto* arrow1 = new UIStandardArrowLabel(QRectF(350, 60, 150, 30), s);
         arrow1->setStyle(1);
         arrow1->setBgColor(QColor("#ec6b7d"));
         arrow1->textLabel()->setText("HR 152");
         arrow1->textLabel()->setFont(StandardFonts::regular(16));
     }},
    {"BlockView", {500, 250},
     [](QWidget* s) {
         auto* block = new UIStandardBlockView(QRectF(0, 0, 500, 250), kScale, s);
         block->setBlockName("Exercise device");
     }},
    {"SelectButtons", {500, 60},
     [](QWidget* s) {
         auto* plain = new UIStandardSelectButton(QRectF(10, 10, 200, 40), kScale, s);
         plain->setTitle("Bruce");
         auto* bordered = new UIStandardSelectButton(QRectF(250, 10, 200, 40), kScale, s);
         bordered->setStyle(1);
         bordered->setTitle("--");
     }},
    {"SelectList", {0, 0},
     [](QWidget* s) {
         auto* list = new UIStandardSelectViewController(kScale, s);
         list->setAvailableItems(someItems());
         list->setSelectedString("naughton");
         list->viewDidAppear();
         list->resize(list->preferredContentSize().toSize());
         s->resize(list->size());
         list->setWindowFlags(Qt::Widget);
         list->setParent(s);
     }},
    {"InputFields", {700, 260},
     [](QWidget* s) {
         auto* valid = new UIStandardInputTextField(QRectF(10, 10, 200, 40), kScale, s);
         valid->setStyle(1);
         valid->setRegex("[0-9]{1,3}");
         valid->setText("72");
         auto* invalid = new UIStandardInputTextField(QRectF(230, 10, 200, 40), kScale, s);
         invalid->setStyle(1);
         invalid->setRegex("[0-9]{1,3}");
         invalid->setText("7a");
         auto* row = new UIStandardNameInputLabel(QRectF(450, 10, 240, 40), kScale, s);
         row->nameLabel()->setText("Weight:");
         row->setString("70");
         auto* area = new UIStandardInputTextView(QRectF(10, 70, 680, 180), kScale, s);
         area->setStyle(1);
         area->setPlainText("Reason for test: chest pain on exertion.\nMedication: none.");
     }},
    {"EditList", {400, 160},
     [](QWidget* s) {
         auto* list = new UIStandardEditTableView(QRectF(0, 0, 400, 160), s);
         list->setScale(kScale);
         list->setItemsArray(std::make_shared<QStringList>(
             QStringList{"Normal exercise test", "Chronotropic incompetence", "Ischaemic ST response"}));
         list->selectRow(1);
     }},
    {"BirthdayAndPages", {500, 120},
     [](QWidget* s) {
         (new UIStandardBirthdayView(QRectF(10, 10, 480, 40), kScale, s))->setBirthday(QDate(1980, 2, 29));
         auto* pages = new UIStandardPageControlView(QRectF(10, 70, 220, 40), kScale, s);
         pages->setAllPageNumber(5);
         pages->setCurrentPageNumber(2);
         auto* last = new UIStandardPageControlView(QRectF(260, 70, 220, 40), kScale, s);
         last->setAllPageNumber(1);
         last->setCurrentPageNumber(1);
     }},
    {"STRows", {1300, 90},
     [](QWidget* s) {
         auto* row0 = new UIStandardSTControlView(QRectF(20, 10, 1280, 30), kScale, s);
         row0->setStyle(0);
         row0->checkButton()->setSelected(true);
         auto* row1 = new UIStandardSTControlView(QRectF(20, 50, 1280, 30), kScale, s);
         row1->setStyle(1);
     }},
    {"ECGSettings", {600, 330}, [](QWidget* s) { new UIECGSettingsView(QRectF(0, 0, 600, 330), s); }},
};

class ControlRendering : public testing::TestWithParam<RenderCase>
{
protected:
    void SetUp() override { corvana::test::qtApp(); }
};

TEST_P(ControlRendering, DrawsSomething)
{
    const RenderCase& c = GetParam();
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    QPalette p = sheet.palette();
    p.setColor(QPalette::Window, Qt::white);
    sheet.setPalette(p);
    sheet.resize(c.sheet);
    c.build(&sheet);
    const QImage image = sheet.grab().toImage();

    const QDir dir(QCoreApplication::applicationDirPath() + "/../control-renders");
    QDir().mkpath(dir.path());
    EXPECT_TRUE(image.save(dir.filePath(QString::fromLatin1(c.name) + ".png")));

    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 3) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Controls, ControlRendering, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.name); });

} // namespace
