#pragma once

#include "ecgtools/util/EcgBatch.h"
#include "libs/quendra/AnalysisResult.h"
#include "platform/plist/PlistDict.h"
#include "platform/store/StoredLink.h"
#include "platform/store/StoredValue.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>

namespace corvana {

class BPResult;
class LevelPageRenderer;
class PhaseReadings;
class StaticAnalisysResult;
class StaticAnalisysResultLead;
class StaticSTResult;
class StressTest;

// One pre-test phase of a test: the resting ECG in a posture (its ECG stored here,
// compressed), deep breathing or warm-up, with durations, rate, warm-up load, diagnosis,
// analysis, resting ST reference and blood pressure. Main thread.
class StaticLevel : public StoredObject
{
public:
    static inline const QString kEntity = QStringLiteral("StaticLevel");

    explicit StaticLevel(const EntityDescription& entity);

    // Sets the rate, then keeps the newest rate × duration samples of every lead, compressed;
    // set duration first.
    void setECG(const EcgBatch& ecg, int rate);
    std::optional<QByteArray> ecg_compress(const EcgBatch& ecg) const;
    // The stored ECG with the derived leads rebuilt; nothing when none is stored.
    std::optional<EcgBatch> ecgsArray() const;
    // The stored ECG from whole second `from` for the whole seconds of (to − from).
    std::optional<EcgBatch> loadECGsFrom(float from, float to) const;

    bool isAvailableLevle() const { return duration() > 0 && !posture().isEmpty(); }
    QString description() const;
    QString HR() const;
    QString getBPString() const;
    QString getBPHRString() const;
    float METs() const;
    // ST level (mV) of the test's printed ST lead in the resting ST reference.
    float maximumSTValue() const;
    // Saves the whole store through the test's patient; false without them.
    bool save();

    // Analyses the stored ECG when it holds twelve leads; otherwise logs "Debug" and changes nothing.
    void analisys();
    // A new automatic analysis of the ECG becomes `result`; the diagnosis is written anew from
    // its codes and changedByDoctor set to NO. Does not save.
    void analisysWithECG(const EcgBatch& ecg);
    // The analysis again with one wave mark moved: mark `which` (0 P start ... 5 T end) of lead
    // `lead` (0 to 11, or 12 for all leads) to sample `position` of the median beat. False, and
    // logged, without an analysis or when a lead record lacks one of its six marks.
    bool reAnalisysIndexTo(int position, int lead, int which);
    // The manual analysis with lead 12 and the all-leads marks, or lead 0 to 11 and the marks of
    // every lead, written into `result`; the diagnosis follows unless the clinician changed it.
    // False, and logged, without a stored twelve-lead ECG. Does not save.
    bool reAnalisysLead(int lead, const std::optional<QList<QList<qint64>>>& onoffs,
                        const std::optional<QList<qint64>>& onoff);
    // Writes the analysis' values into the result: lead records updated in place (their median
    // beats stay), missing ones made, every heart-rate text renewed.
    void saveAnalisysResult(const AnalysisResult& analysis, StaticAnalisysResult* into);
    // A new lead record (0 to 11, 12 for all leads) with the lead's median beat, measurements and marks.
    static StaticAnalisysResultLead* createLeadWithIndex(int index, const AnalysisResult& analysis);

    // The two rows of the printed page's header: posture, the level's end, load and METs; heart
    // rate, blood pressure and SpO2.
    QList<QStringList> pageHeaderRows(const PhaseReadings& readings) const;
    QImage buildTextImageForxSpeed(const PhaseReadings& readings, const LevelPageRenderer& renderer) const;
    // The ECG of the printed page (size in pixels) in print layout `style`, 0 being 12 x 1 with
    // the resting ST; no picture without a stored twelve-lead ECG.
    QImage buildStaticECGLevelReportSize(const QSizeF& size, int64_t style, const LevelPageRenderer& renderer) const;

    // The level in an exported test: ECG, rate, duration, posture, analysis, ST reference and
    // blood pressure. Diagnosis, durations of the phase and loads are not part of it.
    PlistDict exportToDictionary();
    static StaticLevel* importFromDictionary(const QVariantMap& dictionary);

    // Phase timing copied from the protocol when the test is made; kept in memory only.
    int64_t BPRequestActionAtSecond() const { return bpRequestActionAtSecond_; }
    void setBPRequestActionAtSecond(int64_t second) { bpRequestActionAtSecond_ = second; }
    int64_t BPRequestIntervalSecond() const { return bpRequestIntervalSecond_; }
    void setBPRequestIntervalSecond(int64_t seconds) { bpRequestIntervalSecond_ = seconds; }
    int64_t printAutoActionAtSecond() const { return printAutoActionAtSecond_; }
    void setPrintAutoActionAtSecond(int64_t second) { printAutoActionAtSecond_ = second; }
    int64_t printAUtoIntervalSecond() const { return printAUtoIntervalSecond_; }
    void setPrintAUtoIntervalSecond(int64_t seconds) { printAUtoIntervalSecond_ = seconds; }

    StoredValue<QByteArray> ecg{this, u"ecg"};
    StoredValue<float> rate{this, u"rate"};
    StoredValue<float> minimumDuration{this, u"minimumDuration"};
    StoredValue<float> duration{this, u"duration"};
    StoredValue<float> maximumViewing{this, u"maximumViewing"};
    StoredValue<QString> posture{this, u"posture"};
    StoredValue<QString> diagnosis{this, u"diagnosis"};
    StoredValue<bool> changedByDoctor{this, u"changedByDoctor"};
    StoredValue<float> targetSpeed{this, u"targetSpeed"};
    StoredValue<float> targetGrade{this, u"targetGrade"};
    StoredValue<float> targetPower{this, u"targetPower"};
    StoredLink<StressTest> test{this, u"test"};
    StoredLink<StaticAnalisysResult> result{this, u"result"};
    StoredLink<StaticSTResult> stresult{this, u"stresult"};
    StoredLink<BPResult> bpResult{this, u"bpResult"};

private:
    int64_t bpRequestActionAtSecond_ = 0;
    int64_t bpRequestIntervalSecond_ = 0;
    int64_t printAutoActionAtSecond_ = 0;
    int64_t printAUtoIntervalSecond_ = 0;
};

} // namespace corvana
