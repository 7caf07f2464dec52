#pragma once

#include "ecgtools/controls/UIStandardSTControlView.h"

#include <cstdint>

namespace corvana {

class STStressResult;

// One extreme ST result on the summary form: print tick, lead and values in the unit of the
// settings. The tick reaches the result at once; the rest when the row is saved. Main thread.
class UIReportBriefSTControlView : public UIStandardSTControlView
{
    Q_OBJECT
public:
    UIReportBriefSTControlView(const QRectF& frame, float scale, uint32_t stUnit, QWidget* parent = nullptr);

    void setStResult(STStressResult* result);
    STStressResult* stResult() const { return result_; }
    // Copies the tick, lead and values into the result.
    void save();
    bool resignFirstResponder();

private:
    uint32_t stUnit_;
    STStressResult* result_ = nullptr;
};

} // namespace corvana
