#include "app/settings/UITesterViewController.h"

#include "acquisition/sim/zkECGDemo.h"
#include "app/records/NSImportECGFromText.h"
#include "app/records/Patient.h"
#include "app/records/RecordStore.h"
#include "app/settings/STTestTableViewController.h"
#include "app/settings/SettingsAlert.h"
#include "app/settings/SettingsLog.h"
#include "ecgtools/util/Tolvane.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QStackedWidget>
#include <QTimer>

#include <chrono>
#include <iterator>

namespace corvana {

namespace {

constexpr int kBarHeight = 44;
constexpr int kSectionGap = 24;
constexpr int kSwitchWidth = 60;
constexpr int kSwitchHeight = 40;
constexpr int kPageWidth = 560;
constexpr int kPageHeight = 680;

constexpr const char* kDisconnectRow = "ECG_Connected";
constexpr const char* kRampPowerKey = "RampAuto_Default_Power_Key";
constexpr const char* kRampDurationKey = "RampAuto_Default_Duration_Key";

struct ToolRow
{
    int section;
    const char* identifier;
    const char* title;
    const char* subtitle;
    void (UITesterViewController::*action)();
};

const ToolRow kRows[] = {
    {0, "remove_patients", QT_TRANSLATE_NOOP("UITesterViewController", "Remove Patients"),
     QT_TRANSLATE_NOOP("UITesterViewController", "All exist patients will be remove, warning it can NOT recovery."),
     &UITesterViewController::removePatients},
    {0, "create_patients", QT_TRANSLATE_NOOP("UITesterViewController", "Create Patients"),
     QT_TRANSLATE_NOOP("UITesterViewController", "This action will create 1000 patients for test."),
     &UITesterViewController::createPatients},
    {0, "st_test", QT_TRANSLATE_NOOP("UITesterViewController", "ST Rate"),
     QT_TRANSLATE_NOOP("UITesterViewController", "set rate for each lead ST, tester only."),
     &UITesterViewController::testST},
    {0, "moreCPU", QT_TRANSLATE_NOOP("UITesterViewController", "More CPU"),
     QT_TRANSLATE_NOOP("UITesterViewController", "50% CPU for each second in main thread will running."),
     &UITesterViewController::moreCPU},
    {0, kDisconnectRow, QT_TRANSLATE_NOOP("UITesterViewController", "ECG device dis connected"), nullptr, nullptr},
    {0, "software_reset", QT_TRANSLATE_NOOP("UITesterViewController", "Software reset"), nullptr,
     &UITesterViewController::software_reset},
    {1, "import_ECG", QT_TRANSLATE_NOOP("UITesterViewController", "Import ECG"),
     QT_TRANSLATE_NOOP("UITesterViewController", "Import ECG from txt file and save into dat format."),
     &UITesterViewController::importECG},
};

// The rows' texts, looked up under the context their table names.
QString localized(const char* text)
{
    return QCoreApplication::translate("UITesterViewController", text);
}

// A uniform 32-bit random number reduced to 0 .. n-1.
int randomBelow(int n)
{
    return int(QRandomGenerator::global()->generate() % quint32(n));
}

} // namespace

UITesterViewController::UITesterViewController(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(tr("Tester Tools"));
    resize(kPageWidth, kPageHeight);
    stack_ = new QStackedWidget(this);
    stack_->setGeometry(0, kBarHeight, kPageWidth, kPageHeight - kBarHeight);
    buildBar();
    buildRows();
    showTop();
}

UITesterViewController::~UITesterViewController()
{
    // The ST page stays the shared one after the tools close.
    if (stPage_) {
        stack_->removeWidget(stPage_);
        stPage_->setParent(nullptr);
        stPage_->hide();
    }
}

void UITesterViewController::buildBar()
{
    titleLabel_ = new QLabel(this);
    titleLabel_->setGeometry(0, 0, kPageWidth, kBarHeight);
    titleLabel_->setAlignment(Qt::AlignCenter);
    QFont bold = titleLabel_->font();
    bold.setBold(true);
    titleLabel_->setFont(bold);
    auto* back = new QPushButton(tr("Back"), this);
    back->setGeometry(8, 6, 80, kBarHeight - 12);
    connect(back, &QPushButton::clicked, this, &UITesterViewController::popViewController);
    backButton_ = back;
    auto* done = new QPushButton(tr("Done"), this);
    done->setGeometry(kPageWidth - 88, 6, 80, kBarHeight - 12);
    connect(done, &QPushButton::clicked, this, [this] {
        if (stPage_)
            stPage_->completed();
    });
    doneButton_ = done;
}

void UITesterViewController::buildRows()
{
    tableView_ = new QListWidget();
    tableView_->setWindowTitle(tr("Warning Tester Only!"));
    tableView_->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView_->setStyleSheet(QStringLiteral("QListWidget::item { border-bottom: 1px solid #dcdcdc; }"));
    int section = 0;
    for (const ToolRow& row : kRows) {
        if (row.section != section) {
            section = row.section;
            auto* gap = new QListWidgetItem(tableView_);
            gap->setFlags(Qt::NoItemFlags);
            gap->setSizeHint(QSize(0, kSectionGap));
        }
        auto* item = new QListWidgetItem(tableView_);
        item->setData(Qt::UserRole, QString::fromLatin1(row.identifier));
        item->setSizeHint(QSize(0, kRowHeight));
        tableView_->setItemWidget(item, rowWidget(row.identifier, row.title, row.subtitle));
    }
    connect(tableView_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { didSelectRow(item->data(Qt::UserRole).toString()); });
    stack_->addWidget(tableView_);
}

QWidget* UITesterViewController::rowWidget(const char* identifier, const char* title, const char* subtitle)
{
    auto* cell = new QWidget();
    cell->setObjectName(QString::fromLatin1(identifier));
    cell->setAttribute(Qt::WA_TransparentForMouseEvents, qstrcmp(identifier, kDisconnectRow) != 0);
    const int width = kPageWidth - kSwitchWidth - 40;
    auto* titleLabel = new QLabel(localized(title), cell);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setGeometry(20, subtitle ? 12 : 0, width, subtitle ? 30 : kRowHeight);
    if (subtitle) {
        auto* subtitleLabel = new QLabel(localized(subtitle), cell);
        subtitleLabel->setAlignment(Qt::AlignCenter);
        subtitleLabel->setGeometry(20, 42, width, 24);
        QPalette grey = subtitleLabel->palette();
        grey.setColor(QPalette::WindowText, Qt::darkGray);
        subtitleLabel->setPalette(grey);
    }
    if (qstrcmp(identifier, kDisconnectRow) == 0) {
        switchButton_ = new QCheckBox(cell);
        switchButton_->setGeometry(kPageWidth - kSwitchWidth - 20, (kRowHeight - kSwitchHeight) / 2, kSwitchWidth,
                                   kSwitchHeight);
        switchButton_->setChecked(zkECGDemo::defaultECG().demoDisconnected());
        connect(switchButton_, &QCheckBox::toggled, this, &UITesterViewController::switchChanged);
    }
    return cell;
}

void UITesterViewController::didSelectRow(const QString& identifier)
{
    for (const ToolRow& row : kRows) {
        if (row.action && identifier == QLatin1String(row.identifier)) {
            (this->*row.action)();
            return;
        }
    }
}

QWidget* UITesterViewController::topViewController() const
{
    return stack_->currentWidget();
}

void UITesterViewController::pushViewController(QWidget* page)
{
    stack_->addWidget(page);
    stack_->setCurrentWidget(page);
    showTop();
}

void UITesterViewController::popViewController()
{
    QWidget* top = stack_->currentWidget();
    if (top == tableView_)
        return;
    stack_->removeWidget(top);
    showTop();
}

void UITesterViewController::showTop()
{
    QWidget* top = stack_->currentWidget();
    titleLabel_->setText(top->windowTitle());
    const bool stOnTop = stPage_ && top == stPage_;
    backButton_->setVisible(top != tableView_);
    doneButton_->setVisible(stOnTop);
}

void UITesterViewController::removePatients()
{
    if (removalRefusal_ && removalRefusal_())
        return;
    SettingsAlert::confirm(tr("Remove Patients?"), localized(kRows[0].subtitle), tr("Remove"), [] {
        Patient::removeAllExistPatients();
        ObjectStore& store = RecordStore::shared();
        if (!store.save())
            Tolvane::alertWith(tr("The removal of the patients could not be saved: %1").arg(store.problem()));
    });
}

void UITesterViewController::createPatients()
{
    for (int n = 1; n <= kPatientCount; ++n) {
        Patient* patient = Patient::createPatient();
        patient->identifier = QStringLiteral("Identifier %1").arg(n);
        patient->firstname = QStringLiteral("%1 first").arg(n);
        patient->lastname = QStringLiteral("last %1").arg(n);
        static constexpr int kGenders[] = {2, 1, 3};
        patient->updateGender(kGenders[randomBelow(int(std::size(kGenders)))]);
        patient->height = float(150 + randomBelow(50));
        patient->weight = float(50 + randomBelow(30));
        patient->birthday = birthday(randomBelow(31), randomBelow(12), 1940 + randomBelow(80));
        patient->save();
    }
}

QDate UITesterViewController::birthday(int day, int month, int year)
{
    return QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
}

void UITesterViewController::testST()
{
    stPage_ = STTestTableViewController::shared();
    if (!stPage_) {
        stPage_ = new STTestTableViewController();
    }
    connect(stPage_, &STTestTableViewController::finished, this, &UITesterViewController::popViewController,
            Qt::UniqueConnection);
    pushViewController(stPage_);
}

void UITesterViewController::moreCPU()
{
    if (controlCPUTimer_) {
        controlCPUTimer_->stop();
        controlCPUTimer_->deleteLater();
        controlCPUTimer_ = nullptr;
        SettingsAlert::present(QStringLiteral("CPU占用已关闭"), QString(), QStringLiteral("知道了"));
        return;
    }
    controlCPUTimer_ = new QTimer(this);
    controlCPUTimer_->setInterval(kCPULoadIntervalMs);
    connect(controlCPUTimer_, &QTimer::timeout, this, [] {
        // Busy on purpose: the point is to take the main thread's time.
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start <= std::chrono::milliseconds(kCPULoadBusyMs)) {
        }
    });
    controlCPUTimer_->start();
    SettingsAlert::present(QStringLiteral("启动了CPU占用"), QString(), QStringLiteral("OK"));
}

void UITesterViewController::switchChanged(bool disconnected)
{
    zkECGDemo::defaultECG().setDemoDisconnected(disconnected);
}

void UITesterViewController::software_reset()
{
    QSettings defaults;
    defaults.remove(QString::fromLatin1(kRampPowerKey));
    defaults.remove(QString::fromLatin1(kRampDurationKey));
    defaults.sync();
    if (defaults.status() != QSettings::NoError) {
        SettingsAlert::present(tr("Reset failed"), tr("The user settings could not be written."));
        return;
    }
    SettingsAlert::present(tr("Reset completed"), QString());
}

void UITesterViewController::importECG()
{
    auto* picker = new QFileDialog(Tolvane::currentRootVC(), tr("Import ECG"));
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->setFileMode(QFileDialog::ExistingFiles);
    picker->setNameFilters({tr("Text files (*.txt *.csv *.text *.asc)"), tr("All files (*)")});
    connect(picker, &QFileDialog::filesSelected, this, &UITesterViewController::documentPickerDidPick);
    picker->open();
}

void UITesterViewController::documentPickerDidPick(const QStringList& paths)
{
    for (const QString& path : paths) {
        QString reason;
        if (NSImportECGFromText::importText(path, &reason))
            SettingsAlert::present(tr("Completed"), QString());
        else
            SettingsAlert::present(tr("Import failed"), reason);
    }
}

} // namespace corvana
