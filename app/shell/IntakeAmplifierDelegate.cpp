/*
 * Hands each decoder callback straight to the intake, adding the sampling rate to the ECG batches
 * and turning errors and lead flags into the forms the intake takes.
 */
#include "app/shell/IntakeAmplifierDelegate.h"

#include "acquisition/decoder/DecoderError.h"
#include "app/control/ECGIntake.h"

namespace corvana {

void IntakeAmplifierDelegate::dataReceivedWithData(const EcgBatch& batch)
{
    // A batch that comes before setRate has been called goes on with rate 0.
    intake_.dataReceived(batch, rate_);
}

void IntakeAmplifierDelegate::heartBeatRateDetectedWithHbr(int hbr)
{
    intake_.heartBeatRateDetected(hbr);
}

void IntakeAmplifierDelegate::dataErrorDetectedWithError(const DecoderError& error)
{
    intake_.dataErrorDetected(QString::fromStdString(error.domain + " " + error.description));
}

void IntakeAmplifierDelegate::leadsConnectivityStatusUpdatedWithI(bool I, bool II, bool III, bool aVR, bool aVL,
                                                                  bool aVF, bool V1, bool V2, bool V3, bool V4,
                                                                  bool V5, bool V6)
{
    intake_.leadsConnectivityStatusUpdated({I, II, III, aVR, aVL, aVF, V1, V2, V3, V4, V5, V6});
}

} // namespace corvana
