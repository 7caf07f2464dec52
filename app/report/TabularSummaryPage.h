#pragma once

#include <QImage>
#include <QList>

#include <cstdint>

namespace corvana {

class RecordedValues;
class StoredObject;
class StressTest;
struct TabularRowTexts;

// The printed tabular summary: a header strip and one 70 px strip per row, as many rows per
// page as the paper allows, composed on the base sheet. Reads the rows and the recording and
// changes nothing. Main thread.
class TabularSummaryPage
{
public:
    static constexpr int kLandscapeRows = 26;
    static constexpr int kPortraitRows = 38;
    static constexpr int kHeaderHeight = 100;
    static constexpr int kRowHeight = 70;
    static constexpr float kColumnUnits = 14.7f;

    TabularSummaryPage(const StressTest& test, const RecordedValues& recorded, uint32_t stUnit);

    // Rows per page for landscape or portrait paper.
    static int rowsPerPage(bool landscapePaper) { return landscapePaper ? kLandscapeRows : kPortraitRows; }
    static int pageCount(int rows, int perPage) { return rows <= 0 ? 0 : (rows + perPage - 1) / perPage; }

    // Page `page` (from 1) of the rows on `sheet`; the page number "number/total" when number > 0.
    QImage build(const QList<StoredObject*>& rows, int perPage, int page, const QImage& sheet, int number = 0,
                 int total = 0) const;
    QImage buildHeardImage(int width) const;
    // A null image for a row of an unknown kind.
    QImage rowImage(const StoredObject* item, int width, bool shaded) const;

private:
    QImage rowImage(const StoredObject* item, const TabularRowTexts& row, int width, bool shaded) const;

    const StressTest& test_;
    const RecordedValues& recorded_;
    uint32_t stUnit_;
};

} // namespace corvana
