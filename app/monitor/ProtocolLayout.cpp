/*
 * Lays a protocol out as a row of blocks before a test runs. The seconds of the three lists are
 * summed first, since the scale must be known before any block can be placed; then one running
 * time positions the blocks in order. On a bar 1200 px wide, 60 s of pre-test, 480 s of stress and
 * 60 s of recovery give 2 px per second, so the exercise begins at x 120. The target load of each
 * pre-test or stress element becomes the start load of the next.
 */
#include "app/monitor/ProtocolLayout.h"

#include "app/monitor/ProgressLog.h"
#include "app/monitor/ProgressTimeAxis.h"

#include <QSettings>

#include <cmath>

namespace corvana {

namespace {

constexpr float kErgometerSpeed = -1.0f;

// The load of the block before, carried from one list to the next.
struct Carried
{
    float speed = 0.0f;
    float grade = 0.0f;
    float power = 0.0f;
};

// Target load of an element; with `carried` also its start load, which then moves on.
void setLoad(ProtocolLayout::Block& block, const ZKStressProtocolElement& element, DeviceType device,
             Carried* carried)
{
    // The same element field is taken as power here and as speed below. Grade stays 0 for an
    // ergometer.
    if (device == DeviceType::Ergometer) {
        block.speed = kErgometerSpeed;
        block.power = element.kmh_or_w;
        // The start load is read before the carried one is overwritten: after 25 W, a 50 W element
        // runs from 25 to 50.
        if (carried) {
            block.fromSpeed = carried->speed;
            block.fromPower = carried->power;
            carried->power = element.kmh_or_w;
            carried->speed = kErgometerSpeed;
        }
        return;
    }
    block.speed = element.kmh_or_w;
    block.grade = element.grade;
    if (carried) {
        block.fromSpeed = carried->speed;
        block.fromGrade = carried->grade;
        carried->speed = element.kmh_or_w;
        carried->grade = element.grade;
    }
}

float secondsOf(const ProtocolElements& elements, bool pretest)
{
    float total = 0.0f;
    // Pre-test elements count with their saving time, the others with their second. The blocks in
    // make() use the same fields; otherwise they would not end at the bar's right edge.
    for (const auto& element : elements)
        total += float(pretest ? element->saving : element->second);
    return total;
}

// Grows a rectangle to whole pixels: one from x 10.4 to 20.2 becomes 10 to 21.
QRectF outwardIntegral(const QRectF& rect)
{
    const qreal left = std::floor(rect.left());
    return QRectF(left, std::floor(rect.top()), std::ceil(rect.right()) - left, std::ceil(rect.bottom()) - std::floor(rect.top()));
}

} // namespace

QString ProtocolLayout::pretestName(int pretestPost)
{
    switch (pretestPost) {
    case 0:
        return QStringLiteral("Rest");
    case 1:
        return QStringLiteral("Breath");
    case 2:
        return QStringLiteral("Warm up");
    default:
        return QString();
    }
}

ProtocolLayout::Ramp ProtocolLayout::rampFromUserDefaults()
{
    // A key that was never stored reads as 0, giving a ramp of no duration.
    QSettings defaults;
    return {defaults.value(QStringLiteral("RampAuto_Default_Duration_Key")).toInt(),
            defaults.value(QStringLiteral("RampAuto_Default_Power_Key")).toFloat()};
}

ProtocolLayout ProtocolLayout::make(const std::optional<ProtocolElements>& stress, const ProtocolElements& pretest,
                                    const ProtocolElements& recovery, DeviceType device, const Ramp& ramp,
                                    const QSizeF& bar)
{
    const float rampSeconds = float(ramp.minutes * 60);
    const float pretestTotal = secondsOf(pretest, true);
    const float total = pretestTotal + (stress ? secondsOf(*stress, false) : rampSeconds) + secondsOf(recovery, false);

    ProtocolLayout layout;
    layout.widthPerSecond = ProgressTimeAxis::widthPerSecondFor(bar.width(), total);
    layout.zeroSecondX = pretestTotal * layout.widthPerSecond;

    float t = 0.0f;
    Carried carried;
    // Blocks must be added in time order, because each starts where the summed seconds of those
    // before it end.
    auto add = [&](Block block, float seconds) {
        block.duration = seconds;
        block.frame = QRectF(t * layout.widthPerSecond, 0, seconds * layout.widthPerSecond, bar.height());
        layout.blocks.push_back(block);
        t += seconds;
    };
    for (const auto& element : pretest) {
        Block block;
        block.name = pretestName(element->pretestPost);
        setLoad(block, *element, device, &carried);
        block.timeToTarget = float(element->toTarget);
        add(block, float(element->saving));
    }
    if (stress) {
        qCInfo(lcProgress, "Levels:%lu", static_cast<unsigned long>(stress->size()));
        int k = 0;
        for (const auto& element : *stress) {
            Block block;
            block.name = QStringLiteral("Stress %1").arg(++k);
            // A lone stress stage is drawn like a ramp; with two or more, each has a plain
            // background.
            block.gradualBg = stress->size() == 1;
            block.withMETScale = true;
            block.fromSpeed = carried.speed;
            setLoad(block, *element, device, &carried);
            block.timeToTarget = float(element->toTarget);
            add(block, float(element->second));
        }
    } else {
        Block block;
        block.name = QStringLiteral("RampAuto");
        block.withMETScale = true;
        block.speed = kErgometerSpeed;
        // The ramp ignores the load carried from the pre-test and climbs from 0 to its full power
        // over its whole duration.
        block.fromSpeed = kErgometerSpeed;
        block.fromPower = 0.0f;
        block.power = ramp.power;
        block.timeToTarget = rampSeconds;
        block.gradualBg = true;
        add(block, rampSeconds);
        layout.blocks.back().frame = outwardIntegral(layout.blocks.back().frame);
    }
    int k = 0;
    for (const auto& element : recovery) {
        Block block;
        block.name = QStringLiteral("Recovery %1").arg(++k);
        // Without a carried load the start values stay 0 and only the target is filled in.
        setLoad(block, *element, device, nullptr);
        add(block, float(element->second));
    }
    return layout;
}

} // namespace corvana
