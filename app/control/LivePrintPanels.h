#pragma once

#include <QString>

namespace corvana {

class StaticLevel;

// What a live print reads of the main screen: the left panel's value labels, the bottom
// panel's reviewed span, the pre-test level under review and the live ECG source.
class LivePrintPanels
{
public:
    struct Source
    {
        float rate = 0.0f;
        // The connection's filter text, or "Demo" while the simulated signal runs.
        QString deviceText;
    };

    virtual ~LivePrintPanels() = default;
    virtual QString heartRateText() const = 0;
    virtual QString systolicText() const = 0;
    virtual QString diastolicText() const = 0;
    virtual QString spO2Text() const = 0;
    // End of the reviewed span; negative when nothing is reviewed.
    virtual float endReviewingSeconds() const = 0;
    // The pre-test level whose ECG the review strip shows, or none.
    virtual StaticLevel* viewingStaticLevel() const = 0;
    virtual Source liveSource() const = 0;
};

} // namespace corvana
