#pragma once

#include <QSizeF>
#include <QStringList>

#include <cstdint>

class QPainter;

namespace corvana {

class NSStressTestDataManager;
class StoredObject;
class StressTest;

// The upper column of one phase on a cycles page: name, time, load, METs, heart rate, blood
// pressure and SpO2, one text a row, rows striped.
class UIReportSampleCardiacUpCellView
{
public:
    // The row texts of a pre-test phase or stage; for an empty column (`target` null) as many
    // empty rows as a filled column of the bound test has.
    static QStringList rowTexts(const StoredObject* target, const StressTest& bound, const NSStressTestDataManager& files);
    static void paint(QPainter& painter, const QSizeF& size, const QStringList& texts, float leftspace);
};

} // namespace corvana
