#include "app/records/STTopEvent.h"

#include "app/records/Patient.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "ecgtools/util/Tolvane.h"

namespace corvana {

STTopEvent* STTopEvent::create()
{
    return Patient::createTopSTEvent();
}

void STTopEvent::clean()
{
    st = 0.0f;
    deltast = 0.0f;
    slope = 0.0f;
    lead = 0;
    second = -1.0f;
    print = true;
    note = QStringLiteral("");
}

QString STTopEvent::styleDescription() const
{
    switch (topType()) {
    case 1:
        return QStringLiteral("Max ST Depression");
    case 2:
        return QStringLiteral("Max ST Elevation");
    case 3:
        return QStringLiteral("Max DeltaST Depression");
    case 4:
        return QStringLiteral("Max DeltaST Elevation");
    default:
        return {};
    }
}

QString STTopEvent::descriptionWithUnit(int unit) const
{
    const StressTest* owner = test();
    const StressTestLevel* stage = owner ? owner->levelFor(second()) : nullptr;
    const int whole = int(second());
    const QByteArray place = (Tolvane::leadName(lead()) + QStringLiteral(",\n") + (stage ? stage->name() : QString()))
                                 .toUtf8();
    if (unit == kUnitMillivolts)
        return QString::asprintf("%.2fmV, %.2fmV/s in %s %02d:%02d", double(st()), double(slope()), place.constData(),
                                 whole / 60, whole % 60);
    // The slope in the level's unit: millimetres per second, as the rest of the report.
    return QString::asprintf("%.1fmm, %.2fmm/s in %s %02d:%02d", double(st() * 10.0f), double(slope() * 10.0f),
                             place.constData(), whole / 60, whole % 60);
}

} // namespace corvana
