#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace corvana {

class StressTest;
class UIStandardButton;

// One recently opened test: date, duration and protocol badges, patient, summary and key, with
// Folder (opens the test's data folder), Re test, Remove and Export (archive, then a save
// dialog). A row whose test no longer exists shows its key and can only be removed. Main thread.
class UIHistoryTableViewCell : public QWidget
{
    Q_OBJECT
public:
    using RemoveHandler = std::function<void(UIHistoryTableViewCell* cell)>;
    using RetestHandler = std::function<void(StressTest* test)>;

    UIHistoryTableViewCell(const QSizeF& size, float scale, QWidget* parent = nullptr);

    // The entry and its test (nullptr when no stored test has that key).
    void setTest(const QString& entry, StressTest* test);
    StressTest* test() const { return test_; }
    QString entry() const { return entry_; }
    void setRemoveHandler(RemoveHandler handler) { removeHandler_ = std::move(handler); }
    // Runs once the clinician confirmed the re-test.
    void setRetestHandler(RetestHandler handler) { retestHandler_ = std::move(handler); }

    void folderButtonAction();
    void reTestButtonAction();
    void removeButtonAction();
    void exportButtonAction();
    // Moves the written archive to the chosen place, replacing what lies there; false (and an
    // alert) when it could not be moved.
    bool moveExportTo(const QString& destination);
    QString exportZKStressFile() const { return exportZKStressFile_; }

    // A name that stays inside its folder: one path component, not "." or "..".
    static bool isPlainName(const QString& name);

    QLabel* datetimeLabel() const { return datetimeLabel_; }
    QLabel* patientNameLabel() const { return patientNameLabel_; }
    QLabel* uriLabel() const { return uriLabel_; }
    UIStandardButton* folderButton() const { return folderButton_; }
    UIStandardButton* reTestButton() const { return reTestButton_; }
    UIStandardButton* removeButton() const { return removeButton_; }
    UIStandardButton* exportButton() const { return exportButton_; }

signals:
    void tapped(UIHistoryTableViewCell* cell);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* makeLabel(const QRectF& designFrame, const char* text, const char* background);
    UIStandardButton* makeButton(const QString& title, void (UIHistoryTableViewCell::*action)());
    void placeButtons();
    void fitAfter(QLabel* label, const QLabel* before, qreal gap);

    float scale_;
    QString entry_;
    StressTest* test_ = nullptr;
    RemoveHandler removeHandler_;
    RetestHandler retestHandler_;
    QString exportZKStressFile_;
    QLabel* durationLabel_;
    QLabel* schemeNameLabel_;
    QLabel* datetimeLabel_;
    QLabel* disagnoseLabel_;
    QLabel* patientNameLabel_;
    QLabel* uriLabel_;
    UIStandardButton* folderButton_;
    UIStandardButton* reTestButton_;
    UIStandardButton* removeButton_;
    UIStandardButton* exportButton_;
    QWidget* bottomLine_;
};

} // namespace corvana
