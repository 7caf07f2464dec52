#pragma once

#include <QDate>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QListWidget;
class QStackedWidget;
class QTimer;

namespace corvana {

class STTestTableViewController;

// A hidden page of tools for testers: wipe the patient list or fill it with 1000 made-up
// patients, turn an ECG text file into ECG records, scale each lead's measured ST level,
// load the main thread, pretend the amplifier is disconnected, and forget the automatic-ramp
// dialog's answers. The ST page opens on top of the tools, with a back button and "Done".
// Main thread only.
class UITesterViewController : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 79;
    static constexpr int kPatientCount = 1000;
    static constexpr int kCPULoadIntervalMs = 1000;
    static constexpr int kCPULoadBusyMs = 500;

    explicit UITesterViewController(QWidget* parent = nullptr);
    ~UITesterViewController() override;

    // A tap on the row of that identifier ("remove_patients", "st_test", ...).
    void didSelectRow(const QString& identifier);

    // Asks first; then deletes every patient and saves the store. Nothing happens while the
    // refusal answers true (it tells the user why): a recording test would lose its patient.
    void removePatients();
    void setRemovalRefusal(std::function<bool()> refusal) { removalRefusal_ = std::move(refusal); }
    void createPatients();
    void testST();
    // Starts or stops the load on the main thread.
    void moreCPU();
    void switchChanged(bool disconnected);
    void software_reset();
    // Picks text files to convert.
    void importECG();
    // Converts each file in turn and says, per file, whether it worked.
    void documentPickerDidPick(const QStringList& paths);

    // A birthday from raw calendar numbers; a day or month of 0 falls back into the month or
    // year before.
    static QDate birthday(int day, int month, int year);

    QTimer* controlCPUTimer() const { return controlCPUTimer_; }
    QCheckBox* switchButton() const { return switchButton_; }
    QListWidget* tableView() const { return tableView_; }
    QWidget* topViewController() const;
    void popViewController();
    QLabel* titleLabel() const { return titleLabel_; }
    QAbstractButton* backButton() const { return backButton_; }
    QAbstractButton* doneButton() const { return doneButton_; }

private:
    void buildBar();
    void buildRows();
    QWidget* rowWidget(const char* identifier, const char* title, const char* subtitle);
    void pushViewController(QWidget* page);
    void showTop();

    QLabel* titleLabel_ = nullptr;
    QAbstractButton* backButton_ = nullptr;
    QAbstractButton* doneButton_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QListWidget* tableView_ = nullptr;
    QTimer* controlCPUTimer_ = nullptr;
    QCheckBox* switchButton_ = nullptr;
    // The shared ST page while it is shown here; it outlives this page.
    QPointer<STTestTableViewController> stPage_;
    std::function<bool()> removalRefusal_;
};

} // namespace corvana
