#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;

namespace corvana {

class ItemsScrollView;
class Patient;
class StressTest;
class UIPatientHistoryTableViewCell;

// The "History" page of the patient pop-over: the patient's stored tests, newest first. A tap
// hands the test on for review; a confirmed removal deletes the test record (its recordings
// stay on disk), except for the test the main screen has open. Main thread.
class UIPatientHistoryView : public QWidget
{
    Q_OBJECT
public:
    using OpenHandler = std::function<void(StressTest* test)>;

    UIPatientHistoryView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    void setPatient(Patient* patient);
    Patient* patient() const { return patient_; }
    void setOpen_stresstest_handler(OpenHandler handler) { openHandler_ = std::move(handler); }

    const QList<StressTest*>& myStressTests() const { return myStressTests_; }
    QList<UIPatientHistoryTableViewCell*> cells() const;
    QLabel* nameLabel() const { return nameLabel_; }

    static constexpr qreal kRowHeight = 180;

private:
    void removeCell(UIPatientHistoryTableViewCell* cell);
    void selectCell(UIPatientHistoryTableViewCell* cell);

    float scale_;
    Patient* patient_ = nullptr;
    QList<StressTest*> myStressTests_;
    OpenHandler openHandler_;
    QLabel* nameLabel_;
    ItemsScrollView* myTableView_;
    UIPatientHistoryTableViewCell* selected_ = nullptr;
};

} // namespace corvana
