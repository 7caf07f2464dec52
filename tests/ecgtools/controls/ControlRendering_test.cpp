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
#include <tuple>

namespace corvana {

namespace {

// Each control is drawn on a white sheet at half scale (as on a 2560-point screen) and at
// full scale, and saved beside the test program (build-folder/control-renders) for a
// person to look at. Frames below are laid out for half scale and grow with the scale.
constexpr float kLayoutScale = 0.5f;

float gScale = kLayoutScale;

// A frame of the half-scale layout at the scale being rendered.
QRectF R(qreal x, qreal y, qreal w, qreal h)
{
    const qreal zoom = gScale / kLayoutScale;
    return QRectF(x * zoom, y * zoom, w * zoom, h * zoom);
}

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
    {"Buttons", {920, 80},
     [](QWidget* s) {
         (new UIStandardButton(R(10, 10, 200, 60), gScale, s))->setTitle("Start");
         auto* disabled = new UIStandardButton(R(230, 10, 200, 60), gScale, s);
         disabled->setTitle("Disabled");
         disabled->setEnabled(false);
         (new UIStandardButton(R(450, 10, 200, 60), s))->setTitle("Plain");
         auto* pressed = new UIStandardButton(R(670, 10, 200, 60), gScale, s);
         pressed->setTitle("Pressed");
         pressed->setDown(true);
     }},
    {"RateControlButton", {400, 80},
     [](QWidget* s) {
         (new UIStandardRateControlButton(R(10, 10, 160, 60), s))->setTitle("25mm/s");
         auto* pressed = new UIStandardRateControlButton(R(200, 10, 160, 60), s);
         pressed->setTitle("10mm/mV");
         pressed->setDown(true);
     }},
    {"CheckBoxes", {500, 60},
     [](QWidget* s) {
         auto* on = new UIStandardCheckBoxButton(R(10, 5, 220, 45), gScale, s);
         on->setTitle("Print ST");
         on->setSelected(true);
         (new UIStandardCheckBoxButton(R(250, 5, 220, 45), gScale, s))->setTitle("Print HR");
     }},
    {"RadioButtons", {700, 60},
     [](QWidget* s) {
         auto* on = new UIStandardRadioSelectButton(R(10, 5, 200, 45), gScale, s);
         on->setTitle("Treadmill");
         on->setSelected(true);
         (new UIStandardRadioSelectButton(R(230, 5, 200, 45), gScale, s))->setTitle("Ergometer");
         auto* off = new UIStandardRadioSelectButton(R(450, 5, 200, 45), gScale, s);
         off->setTitle("Disabled");
         off->setSelected(true);
         off->setEnabled(false);
     }},
    {"Labels", {700, 120},
     [](QWidget* s) {
         (new UIStandardLabel(R(10, 5, 300, 30), gScale, s))->setText("Standard label");
         auto* nv = new UIStandardNameValueLabel(R(10, 40, 300, 30), gScale, s);
         nv->nameLabel()->setText("Heart rate:");
         nv->setString("72 bpm");
         auto* arrow0 = new UIStandardArrowLabel(R(350, 10, 150, 30), s);
         arrow0->textLabel()->setText("8.2 METs");
         arrow0->textLabel()->setFont(StandardFonts::regular(16 * gScale / kLayoutScale));
         auto* arrow1 = new UIStandardArrowLabel(R(350, 60, 150, 30), s);
         arrow1->setStyle(1);
         arrow1->setBgColor(QColor("#ec6b7d"));
         arrow1->textLabel()->setText("HR 152");
         arrow1->textLabel()->setFont(StandardFonts::regular(16 * gScale / kLayoutScale));
     }},
    {"BlockView", {500, 250},
     [](QWidget* s) {
         auto* block = new UIStandardBlockView(R(0, 0, 500, 250), gScale, s);
         block->setBlockName("Exercise device");
     }},
    {"SelectButtons", {500, 60},
     [](QWidget* s) {
         auto* plain = new UIStandardSelectButton(R(10, 10, 200, 40), gScale, s);
         plain->setTitle("Bruce");
         auto* bordered = new UIStandardSelectButton(R(250, 10, 200, 40), gScale, s);
         bordered->setStyle(1);
         bordered->setTitle("--");
     }},
    {"SelectList", {0, 0},
     [](QWidget* s) {
         auto* list = new UIStandardSelectViewController(gScale, s);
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
         auto* valid = new UIStandardInputTextField(R(10, 10, 200, 40), gScale, s);
         valid->setStyle(1);
         valid->setRegex("[0-9]{1,3}");
         valid->setText("72");
         auto* invalid = new UIStandardInputTextField(R(230, 10, 200, 40), gScale, s);
         invalid->setStyle(1);
         invalid->setRegex("[0-9]{1,3}");
         invalid->setText("7a");
         auto* row = new UIStandardNameInputLabel(R(450, 10, 240, 40), gScale, s);
         row->nameLabel()->setText("Weight:");
         row->setString("70");
         auto* area = new UIStandardInputTextView(R(10, 70, 680, 180), gScale, s);
         area->setStyle(1);
         area->setPlainText("Reason for test: chest pain on exertion.\nMedication: none.");
     }},
    {"EditList", {400, 160},
     [](QWidget* s) {
         auto* list = new UIStandardEditTableView(R(0, 0, 400, 160), s);
         list->setScale(gScale);
         list->setItemsArray(std::make_shared<QStringList>(
             QStringList{"Normal exercise test", "Chronotropic incompetence", "Ischaemic ST response"}));
         list->selectRow(1);
     }},
    {"BirthdayAndPages", {500, 120},
     [](QWidget* s) {
         (new UIStandardBirthdayView(R(10, 10, 480, 40), gScale, s))->setBirthday(QDate(1980, 2, 29));
         auto* pages = new UIStandardPageControlView(R(10, 70, 220, 40), gScale, s);
         pages->setAllPageNumber(5);
         pages->setCurrentPageNumber(2);
         auto* last = new UIStandardPageControlView(R(260, 70, 220, 40), gScale, s);
         last->setAllPageNumber(1);
         last->setCurrentPageNumber(1);
     }},
    {"STRows", {1300, 90},
     [](QWidget* s) {
         auto* row0 = new UIStandardSTControlView(R(20, 10, 1280, 30), gScale, s);
         row0->setStyle(0);
         row0->checkButton()->setSelected(true);
         auto* row1 = new UIStandardSTControlView(R(20, 50, 1280, 30), gScale, s);
         row1->setStyle(1);
     }},
    {"ECGSettings", {600, 330}, [](QWidget* s) { new UIECGSettingsView(R(0, 0, 600, 330), s); }},
};

class ControlRendering : public testing::TestWithParam<std::tuple<RenderCase, float>>
{
protected:
    void SetUp() override { corvana::test::qtApp(); }
};

TEST_P(ControlRendering, DrawsSomething)
{
    const auto& [c, scale] = GetParam();
    gScale = scale;
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    QPalette p = sheet.palette();
    p.setColor(QPalette::Window, Qt::white);
    sheet.setPalette(p);
    sheet.resize(R(0, 0, c.sheet.width(), c.sheet.height()).size().toSize());
    c.build(&sheet);
    const QImage image = sheet.grab().toImage();

    const QDir dir(QCoreApplication::applicationDirPath() + "/../control-renders");
    QDir().mkpath(dir.path());
    const QString file = QStringLiteral("%1@%2x.png").arg(QString::fromLatin1(c.name)).arg(scale);
    EXPECT_TRUE(image.save(dir.filePath(file)));

    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 3) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Controls, ControlRendering,
                         testing::Combine(testing::ValuesIn(kCases), testing::Values(0.5f, 1.0f)),
                         [](const testing::TestParamInfo<std::tuple<RenderCase, float>>& info) {
                             const char* scale = std::get<1>(info.param) < 1.0f ? "_Half" : "_Full";
                             return std::string(std::get<0>(info.param).name) + scale;
                         });

} // namespace

} // namespace corvana
