#pragma once

#include "app/report/UIReportBriefPage.h"

#include <QList>
#include <QString>

namespace corvana::test {

// The text the summary page places right after its label; empty when the label is not there.
inline QString valueAfter(const QList<UIReportBriefPage::Placed>& texts, const QString& label)
{
    for (qsizetype i = 0; i + 1 < texts.size(); ++i)
        if (texts[i].text == label)
            return texts[i + 1].text;
    return {};
}

} // namespace corvana::test
