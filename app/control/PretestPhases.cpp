#include "app/control/PretestPhases.h"

#include "app/control/MainScreenState.h"
#include "app/control/PretestPhasePanels.h"
#include "app/control/RestingECGKeep.h"
#include "app/control/StressECGSwapCollection.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"

namespace corvana {

PretestPhases::PretestPhases(MainScreenState& state, StressECGSwapCollection& collector, PretestPhasePanels& panels)
    : state_(state)
    , collector_(collector)
    , panels_(panels)
{
}

void PretestPhases::restingStart(StressTest* test)
{
    StaticLevel* resting = test->staticECG();
    collector_.setAvailableSeconds(resting->duration());
    limits_.startPhase(*resting);
}

void PretestPhases::staticCompletedWithPosture(StressTest* test, const QString& posture)
{
    // The intake stops feeding the collector before it is cut.
    state_.setPhaseState(MainScreenState::kHome);
    limits_.clear();
    panels_.enableBPEntry(false);
    panels_.pauseCollection();

    StaticLevel* resting = test->staticECG();
    const int rate = collector_.rate();
    const RestingECGKeep keep = RestingECGKeep::of(collector_.ecgsArray(), rate, resting->duration());
    resting->duration = keep.duration;
    resting->setECG(keep.ecg, rate);
    resting->posture = posture;
    test->save();

    panels_.showStaticConfirm(resting);
    panels_.resumeCollection();
    state_.setPhaseState(MainScreenState::kPhaseFinished);
}

} // namespace corvana
