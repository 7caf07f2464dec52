#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace corvana {

class Patient;
class UIStandardInputTextField;

// Asks for the automatic ramp: the maximum power (10 to 200 W, proposed from the patient's
// sex, age, weight and height, 75 W without a patient) and the total duration (1 to 49 min,
// proposed 15). "Next" is offered only while both values are in range, so the caller never
// gets a ramp it cannot run. Main thread only.
class UIRampAutoAskViewController : public QDialog
{
    Q_OBJECT
public:
    // Minutes, watts.
    using Handler = std::function<void(int minutes, float power)>;

    static inline const QString kPowerPattern = QStringLiteral("^(1[0-9][0-9]|[1-9][0-9]|200)$");
    static inline const QString kDurationPattern = QStringLiteral("^([1-9]|[1-4][0-9])$");

    explicit UIRampAutoAskViewController(float scale, QWidget* parent = nullptr);

    void setPatient(Patient* patient);
    Patient* patient() const { return patient_; }
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    void refresh();
    void nextButtonAction();

    QLabel* mainLabel() const { return mainLabel_; }
    UIStandardInputTextField* powerInput() const { return powerInput_; }
    UIStandardInputTextField* durationInput() const { return durationInput_; }
    QPushButton* nextButton() const { return nextButton_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* label(const QString& text, const QRectF& frame, const QString& face, qreal size, const char* colour);
    void updateNext();

    float scale_;
    QLabel* mainLabel_ = nullptr;
    UIStandardInputTextField* powerInput_ = nullptr;
    UIStandardInputTextField* durationInput_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    Handler handler_;
    Patient* patient_ = nullptr;
};

} // namespace corvana
