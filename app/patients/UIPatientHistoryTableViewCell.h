#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace corvana {

class StandardStateButton;
class StressTest;

// One stored test on a patient's History page: date and time, a duration badge, a protocol
// badge and the one-line summary, with a remove button that asks first. Main thread.
class UIPatientHistoryTableViewCell : public QWidget
{
    Q_OBJECT
public:
    using Handler = std::function<void(UIPatientHistoryTableViewCell* cell)>;

    UIPatientHistoryTableViewCell(const QSizeF& size, float scale, QWidget* parent = nullptr);

    void setStressTest(StressTest* test);
    StressTest* stressTest() const { return stressTest_; }
    // Called once the clinician confirmed the removal.
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    void deleteAction();
    void setBackgroundColor(const QColor& color);

    QLabel* datetimeLabel() const { return datetimeLabel_; }
    QLabel* durationLabel() const { return durationLabel_; }
    QLabel* schemeNameLabel() const { return schemeNameLabel_; }
    QLabel* disagnoseLabel() const { return disagnoseLabel_; }
    StandardStateButton* removeButton() const { return removeButton_; }

signals:
    void tapped(UIPatientHistoryTableViewCell* cell);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* badge(const QRectF& frame, const char* background, const char* text);
    void fitWidth(QLabel* label, qreal x, qreal extra);

    float scale_;
    StressTest* stressTest_ = nullptr;
    Handler handler_;
    StandardStateButton* removeButton_;
    QLabel* datetimeLabel_;
    QLabel* durationLabel_;
    QLabel* schemeNameLabel_;
    QLabel* disagnoseLabel_;
    QWidget* separatorView_;
};

} // namespace corvana
