#pragma once

#include "app/control/MainScreenPanels.h"
#include "app/settings/zkStressTestGlobal.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <utility>

class QLabel;
class QTimer;

namespace corvana {

class NameLinesView;
class Patient;
class SettingsStore;
class StandardStateButton;
class UIBPTextField;
class UIVeltroBLEView;

// The column at the live screen's left edge: the patient, heart rate and reserve, blood
// pressure with its typed entry and request button, SpO2, the tool buttons, the exercise
// device's panel and the amplifier box. The owner attaches its actions to the buttons and
// feeds the values; the panel decides layout, formats and the look of each state.
// Main thread only, except heartRate() and spO2(), which hop to the main thread.
class UILeftView : public QWidget
{
    Q_OBJECT

public:
    using BPHandler = std::function<void(float systolic, float diastolic)>;
    static constexpr const char* kBundle = "UILeftView";
    static constexpr const char* kFaceBundle = "patient";
    static constexpr int kPatientRefreshMs = 10000;

    UILeftView(const QRectF& frame, SettingsStore& settings, float scale, QWidget* parent = nullptr);

    void letPatient(Patient* patient);
    Patient* currentPatient() const { return m_currentP; }
    // The target heart rate is not shown. Any thread.
    void heartRate(int32_t heartRate, int64_t targetHR, int64_t maxPredHR);
    // The heart rate fades while it is held for noise on every lead. Main thread.
    void noisyECG(bool noisy);
    // Any thread.
    void spO2(int32_t value);
    void enableBPTo(bool enabled);
    // A stored reading: the values are current.
    void showBP(int diastolic, int systolic);
    // A request that brought no reading: told in the block's head, and the values shown are an
    // earlier reading's.
    void bpRequestFailed(const QString& text);
    // No reading: "--" and no failure.
    void clearBP();
    // Styles 1 12x1, 2 6x2, 3 3x4; any other leaves the button as it is.
    void ecgStyleButton(int64_t style);
    // The tool buttons of a test state; items not given stay as they are.
    void applyControls(const MainScreenControls& controls);
    // No patient and no values.
    void showHome();
    // "--" for the heart rate, its reserve and SpO2, after any value handed in before; "--" for
    // the pressures. Main thread.
    void clearValues();
    // The exercise device's panel, placed in its row at the foot of the column.
    void setDeviceControlView(QWidget* view);

    // "--" below 1 for the predicted maximum, else the reserve (negative above it).
    static QString heartRateReserveText(int32_t heartRate, int64_t maxPredHR);
    // The picture of the layout style, or null for an unknown style.
    static const char* styleImageName(int64_t style);
    // The face picture for a gender without a photo.
    static const char* faceImageName(int64_t gender);

    void setHandler_BP(BPHandler handler) { m_handler_BP = std::move(handler); }
    const BPHandler& handler_BP() const { return m_handler_BP; }

    StandardStateButton* createPatientButton() const { return m_createPatientButton; }
    StandardStateButton* patientButton() const { return m_patientButton; }
    // The name on its lines.
    NameLinesView* patientNameView() const { return m_patientNameView; }
    QLabel* patientGenderLabel() const { return m_patientGenderLabel; }
    QLabel* heartValueLabel() const { return m_heartValueLabel; }
    QLabel* heartImageView() const { return m_heartImageView; }
    QLabel* hrrValueLabel() const { return m_hrrValueLabel; }
    QLabel* systolicLabel() const { return m_systolicLabel; }
    QLabel* diastolicLabel() const { return m_diastolicLabel; }
    QLabel* sepBPImageView() const { return m_sepBPImageView; }
    UIBPTextField* systolicField() const { return m_systolicField; }
    UIBPTextField* diastolicField() const { return m_diastolicField; }
    StandardStateButton* requestBPButton() const { return m_requestBPButton; }
    QLabel* spO2ValueLabel() const { return m_spO2ValueLabel; }
    StandardStateButton* recordVideoButton() const { return m_recordVideoButton; }
    StandardStateButton* ECGStyleButton() const { return m_ECGStyleButton; }
    StandardStateButton* muteButton() const { return m_muteButton; }
    StandardStateButton* addEventButton() const { return m_addEventButton; }
    StandardStateButton* autoPrintButton() const { return m_autoPrintButton; }
    StandardStateButton* reportButton() const { return m_reportButton; }
    StandardStateButton* endButton() const { return m_endButton; }
    StandardStateButton* homeButton() const { return m_homeButton; }
    UIVeltroBLEView* veltroView() const { return m_veltroView; }
    QWidget* deviceControlView() const { return m_deviceControlView; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildPatientBox();
    void buildVitalSigns();
    void buildTools(qreal y0);
    void showPatient();
    void showNoVitalSigns();
    void showName(const QString& first, const QString& last);
    // Notes where the rows under the gender and age stand for a name of the usual room.
    void noteRowsUnderName();
    QLabel* caption(const QRectF& frame, const QString& text);
    QLabel* unit(const QRectF& frame, const QString& text);
    QLabel* valueLabel(const QRectF& frame, qreal fontSize);
    QLabel* separator(const QRectF& frame, const char* colorHex);
    QLabel* pictureView(const QRectF& frame, const char* name);
    // The note over the block's head, in the room from the line above to the values.
    void buildBPNote(const QRectF& room);
    // The block's head: its captions, or the failure note; the values current or earlier.
    void showBPCurrent(bool current);
    StandardStateButton* toolButton(qreal y, const char* normal, const char* disabled = nullptr);
    QRectF scaled(qreal x, qreal y, qreal w, qreal h) const;
    void keepAtBottom(QWidget* view);

    float m_scale;
    zkStressTestGlobal m_style;
    Patient* m_currentP = nullptr;
    QTimer* m_testTimer = nullptr;
    StandardStateButton* m_createPatientButton = nullptr;
    StandardStateButton* m_patientButton = nullptr;
    NameLinesView* m_patientNameView = nullptr;
    QLabel* m_patientGenderLabel = nullptr;
    QLabel* m_heartValueLabel = nullptr;
    QLabel* m_heartImageView = nullptr;
    QLabel* m_hrrValueLabel = nullptr;
    QLabel* m_systolicLabel = nullptr;
    QLabel* m_diastolicLabel = nullptr;
    QLabel* m_sepBPImageView = nullptr;
    QList<QLabel*> m_bpCaptions;
    QLabel* m_bpNoteLabel = nullptr;
    UIBPTextField* m_systolicField = nullptr;
    UIBPTextField* m_diastolicField = nullptr;
    StandardStateButton* m_requestBPButton = nullptr;
    QLabel* m_spO2ValueLabel = nullptr;
    StandardStateButton* m_recordVideoButton = nullptr;
    StandardStateButton* m_ECGStyleButton = nullptr;
    StandardStateButton* m_muteButton = nullptr;
    StandardStateButton* m_addEventButton = nullptr;
    StandardStateButton* m_autoPrintButton = nullptr;
    StandardStateButton* m_reportButton = nullptr;
    StandardStateButton* m_endButton = nullptr;
    StandardStateButton* m_homeButton = nullptr;
    UIVeltroBLEView* m_veltroView = nullptr;
    QPointer<QWidget> m_deviceControlView;
    // Views that keep their distance to the bottom edge when the panel resizes.
    QList<QPointer<QWidget>> m_bottomAnchored;
    // A row under the gender and age at its top for a name of the usual room, and how many gaps
    // between tools lie above it.
    struct RowUnderName
    {
        QPointer<QWidget> view;
        int top = 0;
        int toolGapsAbove = 0;
    };
    // The rows under the gender and age, and where the last tool ends for a name of the usual room:
    // a longer name moves them down into the room above the column's foot, then the tools close up.
    QList<RowUnderName> m_underName;
    int m_genderTop = 0;
    int m_toolsBottom = 0;
    QString m_firstName;
    QString m_lastName;
    int m_laidOutHeight = 0;
    BPHandler m_handler_BP;
};

} // namespace corvana
