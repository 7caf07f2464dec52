/*
 * Formats the drawing speed and gain as one caption; 2.5 prints as "2.5", 10 as "10".
 */
#include "app/stview/STScaleText.h"

namespace corvana {

QString STScaleText::of(float speedX, float rateY)
{
    return QStringLiteral("%1mm/s    %2mm/mV").arg(QString::number(speedX), QString::number(rateY));
}

} // namespace corvana
