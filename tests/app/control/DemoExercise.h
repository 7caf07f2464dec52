#pragma once

#include "acquisition/sim/DemoStressFeed.h"
#include "platform/plist/PropertyList.h"
#include "tests/app/control/LiveParts.h"

#include <QVariantMap>

namespace corvana::test {

// The demo patient's exercise recording as the demo player plays it, faster than real time:
// the effort it is told picks the sections of the recording, so the heart rate and the ST follow
// the stages as they do on the demo's screen.
class DemoExercise : public DemoRecording
{
public:
    DemoExercise()
        : DemoRecording(QStringLiteral("StressECG.dat"))
    {
        const QVariantMap info =
            PropertyList::readFile(QDir(zkECGDemo::demoBundlePath()).filePath(QStringLiteral("Tum/Info.plist"))).toMap();
        const qint64 blocks = qint64(samples_[kLeadI].size()) / DemoStressFeed::kBlockSamples;
        feed_ = DemoStressFeed::fromInfo(info.value(QStringLiteral("stressSections")), blocks,
                                         info.value(QStringLiteral("staticHR")).toDouble(),
                                         info.value(QStringLiteral("rate")).toDouble());
        EXPECT_TRUE(feed_.hasSections()) << "the demo's exercise recording follows an effort";
    }

    // The effort of the stage the test commanded, in METs.
    void follow(double mets) { feed_.follow(mets); }

    EcgBatch next(std::size_t count) override
    {
        const std::vector<DemoStressFeed::Span> spans = feed_.next(qint64(count));
        if (spans.empty())
            return DemoRecording::next(count);
        EcgBatch batch;
        for (const DemoStressFeed::Span& span : spans) {
            for (std::size_t lead = 0; lead < batch.size(); ++lead) {
                const auto from = samples_[lead].begin() + span.firstSample;
                batch[lead].insert(batch[lead].end(), from, from + span.samples);
            }
        }
        return batch;
    }

private:
    DemoStressFeed feed_;
};

} // namespace corvana::test
