/*
 * Hands the top panel's calls straight on to the progress bar. The adapter keeps no copy of the
 * frozen flag or the current test, so both are read back from the bar itself; it holds the bar by
 * reference, and the bar must outlive it.
 */
#include "app/shell/ProgressBarAdapter.h"

#include "app/monitor/UIMainProgressView.h"

namespace corvana {

QWidget* ProgressBarAdapter::barWidget()
{
    return &bar_;
}

void ProgressBarAdapter::setMyBundle(const char* bundle)
{
    // The bytes are read as Latin-1, so UTF-8 text beyond ASCII would come out garbled.
    bar_.setMyBundle(QString::fromLatin1(bundle));
}

bool ProgressBarAdapter::frozen() const
{
    return bar_.frozen();
}

void ProgressBarAdapter::setFrozen(bool frozen)
{
    bar_.setFrozen(frozen);
}

void ProgressBarAdapter::keepIndicatorsClearOf(const QRect& controls)
{
    bar_.keepIndicatorsClearOf(controls);
}

void ProgressBarAdapter::setCurrentStressTest(StressTest* test)
{
    bar_.setCurrentStressTest(test);
}

StressTest* ProgressBarAdapter::currentStressTest() const
{
    return bar_.currentStressTest();
}

void ProgressBarAdapter::emergencyStop()
{
    bar_.emergencyStop();
}

void ProgressBarAdapter::gotoHome()
{
    bar_.gotoHome();
}

void ProgressBarAdapter::reloadUnitSettings()
{
    bar_.reloadUnitSettings();
}

void ProgressBarAdapter::setReview_duration(float seconds)
{
    bar_.setReview_duration(seconds);
}

} // namespace corvana
