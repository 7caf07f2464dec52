#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;

class QPushButton;

namespace corvana {

class BPResult;
class UIBPResultView;

// The box beside a blood-pressure bar: the pressure, the rate-pressure product and a delete
// button. It stays while the pointer is on it and hides a moment after the pointer has left
// the bar. Main thread.
class UIBPResultDetailView : public QWidget
{
    Q_OBJECT
public:
    UIBPResultDetailView(const QSizeF& size, float scale, QWidget* parent);

    void setMyBundle(const QString& bundle);
    void setBp(BPResult* result);
    void setBpView(UIBPResultView* view) { bpView_ = view; }
    QLabel* bpLabel() const { return bpLabel_; }
    QLabel* hrLabel() const { return hrLabel_; }
    QPushButton* deleteButton() const { return deleteButton_; }
    QMessageBox* confirmation() const { return confirmation_; }
    bool hidePending() const { return hiddenTimer_.isActive(); }

    void showBox();
    // Hides after that long unless the pointer reaches the box first; a later call replaces
    // the pending one.
    void hiddenAfter(int millis);
    void disAppearView();
    // Asks first; "Remove" removes the result and hides the box.
    void deleteAction();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    float scale_;
    QLabel* bpLabel_;
    QLabel* hrLabel_;
    QPushButton* deleteButton_;
    QTimer hiddenTimer_;
    QPointer<UIBPResultView> bpView_;
    QPointer<QMessageBox> confirmation_;
};

} // namespace corvana
