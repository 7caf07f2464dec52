#pragma once

#include "app/patients/UIPatientCellDelegate.h"
#include "app/patients/UIPatientDetailViewController.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace corvana {

class Patient;
class PatientItemsView;
class StandardStateButton;
class UIPatientCollectionView;
class UIPatientTableView;
class UIPatientViewControllerDelegate;

// The full-window patient list: search by name on Return, a grid or a table of the patients,
// and per patient a new test, the test history, editing and removal. New tests and stored
// tests go to the delegate (the main screen). The patient the main screen's test belongs to
// cannot be removed. Main thread.
class UIPatientListViewController : public QWidget, public UIPatientCellDelegate
{
    Q_OBJECT
public:
    // The one screen the main screen shows; made on first use and kept.
    static UIPatientListViewController& defaultPatientViewController();

    explicit UIPatientListViewController(QWidget* parent = nullptr);

    // Not owned; the main screen clears it (nullptr) when it goes away.
    void setDelegate(UIPatientViewControllerDelegate* delegate) { delegate_ = delegate; }
    UIPatientViewControllerDelegate* delegate() const { return delegate_; }

    void closeView();
    // Shows every patient again, newest change first.
    void loadAllPatients();
    // Runs the search of the field's text; an empty field shows everyone.
    void textFieldShouldReturn();
    void listStyleChanged(StandardStateButton* sender);
    bool showsGrid() const;

    void addButton(PatientCell* cell) override;
    void historyButton(PatientCell* cell) override;
    void editButton(PatientCell* cell) override;
    void deleteButton(PatientCell* cell) override;
    void open_exist_stresstest(StressTest* test) override;

    QLineEdit* searchField() const { return searchField_; }
    StandardStateButton* girdButton() const { return girdButton_; }
    StandardStateButton* listButton() const { return listButton_; }
    UIPatientTableView* myTableView() const { return myTableView_; }
    UIPatientCollectionView* collectionView() const { return collectionView_; }
    // The pop-over now open from this screen, or nullptr.
    UIPatientDetailViewController* detailViewController() const { return detail_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildTopBar();
    StandardStateButton* modeButton(qreal x, qreal y, const QString& picture);
    void showPatients(const QList<Patient*>& patients);
    void openDetail(PatientCell* cell, bool history);
    void closeDetail();
    void reloadPatient(Patient* patient);

    float scale_;
    UIPatientViewControllerDelegate* delegate_ = nullptr;
    QWidget* topView_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    StandardStateButton* closeButton_ = nullptr;
    StandardStateButton* girdButton_ = nullptr;
    StandardStateButton* listButton_ = nullptr;
    UIPatientTableView* myTableView_ = nullptr;
    UIPatientCollectionView* collectionView_ = nullptr;
    QPointer<UIPatientDetailViewController> detail_;
};

} // namespace corvana
