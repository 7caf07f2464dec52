#pragma once

#include "app/resting/MedianBeatScale.h"

#include <QList>
#include <QPainterPath>
#include <QWidget>

class QLabel;

namespace corvana {

class StaticAnalisysResultLead;

// One lead of the median-beat grid: its name, its median beat centred on the baseline and a
// short tick at each wave on/off point. Main thread only.
class UIStaticLeadPreView : public QWidget
{
    Q_OBJECT
public:
    UIStaticLeadPreView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    void setLeadname(const QString& name);
    QString leadname() const { return leadname_; }
    void setLeadResult(StaticAnalisysResultLead* lead);
    StaticAnalisysResultLead* leadResult() const { return leadResult_; }
    void setEcgRate(float ecgRate);
    const MedianBeatScale& beatScale() const { return beat_; }
    void setPixPermm(float pixPermm) { beat_.pixPermm = pixPermm; }
    float middle() const { return middle_; }

    // What the cell draws: nothing without a lead, a median beat or a usable sample rate.
    QPainterPath tracePath() const;
    QList<double> tickXs() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool canDraw() const;
    double startX() const;

    float scale_;
    MedianBeatScale beat_;
    float middle_;
    QString leadname_;
    QLabel* nameLabel_;
    StaticAnalisysResultLead* leadResult_ = nullptr;
};

} // namespace corvana
