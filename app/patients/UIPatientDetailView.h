#pragma once

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;

namespace corvana {

class Patient;
class StandardStateButton;
class StressTest;
class UIPatientDetailMenuTableViewCell;
class UIPatientHistoryView;
class UIPatientInformationView;

// The content of the patient pop-over: the face photo and the Information / History menu on
// the left, the form or the test history on the right, and the close button. It never closes
// itself; every outcome goes to one of four callbacks. Main thread.
class UIPatientDetailView : public QWidget
{
    Q_OBJECT
public:
    using CancelHandler = std::function<void()>;
    using PatientHandler = std::function<void(Patient* patient)>;
    using TestHandler = std::function<void(StressTest* test)>;

    UIPatientDetailView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    void setPatient(Patient* patient);
    Patient* patient() const { return patient_; }
    // Whether the form can be changed; also decides, from the main screen's state, whether the
    // History entry is offered.
    void setEditable(bool editable);
    bool editable() const { return editable_; }
    void showHistory();
    // Row 0 shows the form; row 1 the history when available, otherwise the "Can NOT show
    // history." alert, which goes back to row 0.
    void selectMenuRow(int row);
    int selectedMenuRow() const;
    bool isShowingHistory() const;

    void selectFaceImage();
    // A picked photo: squared to the face's size and kept for the form's next Save.
    void didPickImage(const QImage& image);
    void close();

    void setCancelHandler(CancelHandler handler) { cancelHandler_ = std::move(handler); }
    void setAddPatienHandler(PatientHandler handler) { addPatienHandler_ = std::move(handler); }
    void setChangedHandler(PatientHandler handler) { changedHandler_ = std::move(handler); }
    void setOpenStressTestHandler(TestHandler handler) { openStressTestHandler_ = std::move(handler); }

    UIPatientInformationView* informationView() const { return informationView_; }
    UIPatientHistoryView* historyView() const { return historyView_; }
    UIPatientDetailMenuTableViewCell* menuCell(int row) const { return menuCells_[size_t(row)]; }
    StandardStateButton* takeFaceImageButton() const { return takeFaceImageButton_; }
    StandardStateButton* closeButton() const { return closeButton_; }
    QImage faceImage() const { return faceImage_; }

    static constexpr qreal kFaceSize = 420;

private:
    void buildFace();
    void buildMenu();
    void showFace(const QImage& image);
    void showPage(bool history);

    float scale_;
    Patient* patient_ = nullptr;
    bool editable_ = true;
    QImage faceImage_;
    CancelHandler cancelHandler_;
    PatientHandler addPatienHandler_;
    PatientHandler changedHandler_;
    TestHandler openStressTestHandler_;

    QWidget* faceBackView_ = nullptr;
    QLabel* faceImageView_ = nullptr;
    StandardStateButton* takeFaceImageButton_ = nullptr;
    QWidget* menuTableView_ = nullptr;
    std::array<UIPatientDetailMenuTableViewCell*, 2> menuCells_{};
    UIPatientInformationView* informationView_ = nullptr;
    UIPatientHistoryView* historyView_ = nullptr;
    StandardStateButton* closeButton_ = nullptr;
};

} // namespace corvana
