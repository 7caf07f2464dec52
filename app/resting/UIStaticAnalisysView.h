#pragma once

#include "app/resting/MedianBeatScale.h"
#include "ecgtools/controls/StandardFramedView.h"

#include <QPainterPath>

#include <array>
#include <functional>

class QLabel;

namespace corvana {

class StaticAnalisysResult;
class StaticAnalisysResultLead;
class StaticTraceLayer;
class UIECGBackgroundView;
class UIStaticAnalisysDropView;
class UIStaticAnalisysValueView;

// The wave mark editor: the twelve median beats superimposed on large paper, the chosen lead
// (or all) dark, with draggable P onset, P offset, QRS onset, QRS offset and T offset marks and
// the P, PR, QRS and QT bars between them. A dropped mark is reported to the owner as a
// sample index of the median beat; the owner re-analyses. Main thread only.
class UIStaticAnalisysView : public StandardFramedView
{
    Q_OBJECT
public:
    // (sample index, lead 0 to 12, mark number 0 P onset ... 5 T offset)
    using Handler = std::function<void(int sampleIndex, int lead, int mark)>;
    static constexpr int kAllLeads = 12;
    enum Mark { kPStart = 0, kPEnd = 1, kQrsStart = 2, kQrsEnd = 3, kTEnd = 5 };

    UIStaticAnalisysView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    void setResult(StaticAnalisysResult* result);
    StaticAnalisysResult* result() const { return result_; }
    void setLead(int lead);
    int lead() const { return lead_; }
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    const MedianBeatScale& beatScale() const { return beat_; }
    float middle() const { return middle_; }

    // Reports the mark at centre x as a sample index; nothing without median beats to measure.
    void dropTo(int mark, double x);

    // The marks in the order P onset, P offset, QRS onset, QRS offset, T offset.
    const std::array<UIStaticAnalisysDropView*, 5>& marks() const { return marks_; }
    UIStaticAnalisysDropView* mark(Mark number) const;
    // The bars P, PR, QRS, QT.
    const std::array<UIStaticAnalisysValueView*, 4>& bars() const { return bars_; }
    const QPainterPath& chosenPath() const { return chosenPath_; }
    const QPainterPath& otherPath() const { return otherPath_; }

private:
    void redraw();
    bool marksFit(const StaticAnalisysResultLead* source, int samples) const;
    void placeMarks(const StaticAnalisysResultLead& source, double x0, double tEndLimit);
    void disableMarks();
    void layoutBars();
    void placeBarNames();
    void markReacted(UIStaticAnalisysDropView* mark, int phase);
    // Lead I's median beat length, which centres every lead; 0 when nothing can be placed.
    int samplesOfLeadI() const;

    float scale_;
    float space_;
    MedianBeatScale beat_;
    float middle_;
    StaticAnalisysResult* result_ = nullptr;
    int lead_ = kAllLeads;
    Handler handler_;
    UIECGBackgroundView* bgView_;
    StaticTraceLayer* traceLayer_;
    std::array<UIStaticAnalisysDropView*, 5> marks_{};
    std::array<UIStaticAnalisysValueView*, 4> bars_{};
    QLabel* speedRateLabel_;
    QPainterPath chosenPath_;
    QPainterPath otherPath_;
};

} // namespace corvana
