#pragma once

#include "app/monitor/ProgressMarker.h"

#include <QPointer>

namespace corvana {

class BPResult;
class UIBPResultDetailView;

// A measured blood pressure: an I-beam from the systolic down to the diastolic value. The
// pointer on it shows a box with the values and a delete button. Main thread.
class UIBPResultView : public ProgressMarker
{
    Q_OBJECT
public:
    static constexpr qreal kDetailWidth = 270;
    static constexpr qreal kDetailHeight = 180;

    UIBPResultView(QWidget* parent, float scale);
    ~UIBPResultView() override;

    BPResult* bp() const;
    void setBp(BPResult* result);
    void setMyBundle(const QString& bundle) { bundle_ = bundle; }
    QString myBundle() const { return bundle_; }
    void removeThisBPResult() { remove(); }
    // The box, once the pointer has been on the bar.
    UIBPResultDetailView* detailView() const;
    void hoverBegan();
    void hoverEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    float scale_;
    QString bundle_;
    QPointer<UIBPResultDetailView> detailView_;
};

} // namespace corvana
