#include "app/records/STTopEvent.h"

#include "app/records/Patient.h"
#include "app/records/StoredValueText.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "ecgtools/util/DecimalText.h"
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
    const QString place = Tolvane::leadName(lead()) + QStringLiteral(",\n") + (stage ? stage->name() : QString());
    const QString time = StoredValueText::clock(second());
    if (unit == kUnitMillivolts)
        return QStringLiteral("%1mV, %2mV/s in %3 %4")
            .arg(DecimalText::of(st(), 2), DecimalText::of(slope(), 2), place, time);
    // The slope in the level's unit: millimetres per second, as the rest of the report.
    return QStringLiteral("%1mm, %2mm/s in %3 %4")
        .arg(DecimalText::of(st() * 10.0f, 1), DecimalText::of(slope() * 10.0f, 2), place, time);
}

} // namespace corvana
