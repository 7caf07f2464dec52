// Pages read whole, at 300 dpi in both orientations: the full-disclosure page draws every wave of
// the demo's deep-S lead at 10 mm/mV of its 20-second paper, running into the neighbouring lines
// rather than held at a band, and states that scale; the letters of the page header and of every
// label keep their descenders, inside their own room.
#include "app/records/Patient.h"
#include "app/records/StaticLevel.h"
#include "app/report/PageText.h"
#include "app/report/PrintPageSettings.h"
#include "app/report/ReportDrawing.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportPanoContentView.h"
#include "app/report/UIReportPanoView.h"
#include "app/report/UIReportViewController.h"
#include "ecgtools/review/zkTextAttributes.h"
#include "tests/app/control/DemoBruceRun.h"
#include "tests/app/report/DisclosureTraces.h"
#include "tests/app/report/InkClusters.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/PrintSettingsRecords.h"
#include "tests/support/QtApp.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <vector>

namespace corvana {
namespace {

constexpr double kPixelsPerMm = UIReportBaseObject::kPixelsPerMm;
constexpr int64_t kV2 = 7;
// The pen of the disclosure trace.
constexpr qreal kTracePen = 2;
// How far the page's ink may stand from the samples' own line stroked plainly: rows either side,
// and a column either side, where on a QRS's steep sides a column is many rows.
constexpr int kRowSlack = 2;
constexpr int kColumnSlack = 1;

struct Paper
{
    const char* name;
    bool landscape;
};

void PrintTo(const Paper& paper, std::ostream* os)
{
    *os << paper.name;
}

const Paper kPapers[] = {{"Portrait", false}, {"Landscape", true}};

std::string paperName(const ::testing::TestParamInfo<Paper>& info)
{
    return info.param.name;
}

QSizeF paperMm(bool landscape)
{
    return landscape ? QSizeF(289.01025, 191.97357) : QSizeF(191.97357, 289.01025);
}

// ---- The full-disclosure page -------------------------------------------------------------

// Which pixels of a region hold trace ink, row by row.
class InkMask
{
public:
    InkMask(const QImage& image, const QRect& region)
        : region_(region)
        , ink_(std::size_t(region.width()) * std::size_t(region.height()), 0)
    {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        for (int y = region.top(); y <= region.bottom(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            for (int x = region.left(); x <= region.right(); ++x)
                ink_[at(x, y)] = test::traceInk(row[x]) ? 1 : 0;
        }
    }
    bool at(const QPoint& p) const { return region_.contains(p) && ink_[at(p.x(), p.y())] != 0; }
    // Whether any ink lies within the slack around the point.
    bool near(const QPoint& p) const
    {
        for (int dx = -kColumnSlack; dx <= kColumnSlack; ++dx)
            for (int dy = -kRowSlack; dy <= kRowSlack; ++dy)
                if (at(p + QPoint(dx, dy)))
                    return true;
        return false;
    }

private:
    std::size_t at(int x, int y) const
    {
        return std::size_t(y - region_.top()) * std::size_t(region_.width()) + std::size_t(x - region_.left());
    }

    QRect region_;
    std::vector<char> ink_;
};

// The points of `mask` in `r` that have no ink of `other` near them: how many, and the first.
struct Unmatched
{
    int count = 0;
    QPoint first;
};

Unmatched unmatched(const InkMask& mask, const InkMask& other, const QRect& r)
{
    Unmatched found;
    for (int x = r.left(); x <= r.right(); ++x)
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (mask.at(QPoint(x, y)) && !other.near(QPoint(x, y)) && found.count++ == 0)
                found.first = QPoint(x, y);
    return found;
}

class PagesWholeDisclosure : public test::DemoBruceRun, public ::testing::WithParamInterface<Paper>
{
protected:
    // The stored samples of V2 a line shows: the resting level's own ECG cut at the line's
    // seconds, or the phase's recording.
    std::vector<int16_t> storedSamples(const StressTest& stress, const UIReportPanoContentView::Line& line)
    {
        if (line.type != 0) {
            const std::optional<EcgBatch> loaded = recording.loadECGsWithType(line.type, line.from, line.to);
            return loaded ? (*loaded)[kV2] : std::vector<int16_t>();
        }
        const StaticLevel* resting = stress.staticECG();
        const std::optional<EcgBatch> stored = resting ? resting->ecgsArray() : std::nullopt;
        if (!stored)
            return {};
        const std::vector<int16_t>& lead = (*stored)[kV2];
        const auto first = std::min(lead.size(), std::size_t(line.from * resting->rate()));
        const auto last = std::min(lead.size(), std::size_t(line.to * resting->rate()));
        return std::vector<int16_t>(lead.begin() + std::ptrdiff_t(first), lead.begin() + std::ptrdiff_t(last));
    }
};

// V2 of the demo, whose S waves reach −1.4 to −1.7 mV, on the printed page: column by column its
// ink is where the stored samples at 10 mm/mV of the 20-second paper put it, through the
// neighbouring lines, and nowhere else; the corner states that speed and gain.
TEST_P(PagesWholeDisclosure, DeepSWavesStandWholeAtTheStatedGain)
{
    StressTest* stress = toReviewOnTheDemo();
    ASSERT_NE(stress, nullptr);
    const QSizeF mm = paperMm(GetParam().landscape);
    PrintPageSettings settings;
    settings.paperMm = mm;
    UIReportPanoView view(settings, kV2);
    view.setTest(stress, &recording);
    const QImage page = view.buildReportWithBaseImage(
        UIReportBaseObject::buildBaseImage({}, QStringLiteral("Report"), mm), 1, 1);
    test::keepForLooking(page, QStringLiteral("pages_whole_disclosure_%1").arg(QLatin1String(GetParam().name)));
    const UIReportPanoContentView& content = view.panoContentView();
    const QList<UIReportPanoContentView::Line> lines = content.lines();
    ASSERT_GT(lines.size(), 30);

    // The page's own rule: a line of 20 s spans the drawing width as 500 mm of 25 mm/s paper.
    const double top = UIReportBaseObject::contentTop(page.size());
    const double left = UIReportPanoContentView::kLeftSpace;
    const double right = content.size().width() - UIReportPanoContentView::kRightSpace;
    const double pix = (right - left) / 500;
    const double pixPerUv = 10 * pix / 1000;
    const QRectF area(QPointF(left, top + UIReportPanoContentView::kTitleHeight + 1),
                      QPointF(right, top + content.size().height() - 1));

    QImage plain(page.size(), QImage::Format_RGB32);
    plain.fill(Qt::white);
    QPainter painter(&plain);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(area);
    painter.setPen(QPen(QColor(0x1f3b4d), kTracePen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    int deepest = 0;
    QList<QPointF> troughs;
    for (const UIReportPanoContentView::Line& line : lines) {
        const std::vector<int16_t> samples = storedSamples(*stress, line);
        if (samples.empty())
            continue;
        const double step = (right - left) / (recording.rate() * UIReportPanoContentView::kECGDurationPerLine);
        QPolygonF drawn;
        for (std::size_t k = 0; k < samples.size(); ++k)
            drawn << QPointF(left + double(k) * step, top + line.y - samples[k] * pixPerUv);
        painter.drawPolyline(drawn);
        const auto trough = std::min_element(samples.begin(), samples.end());
        deepest = std::min(deepest, int(*trough));
        troughs.append(drawn[trough - samples.begin()]);
    }
    painter.end();
    test::keepForLooking(plain, QStringLiteral("pages_whole_disclosure_%1_plain").arg(QLatin1String(GetParam().name)));
    ASSERT_LT(deepest, -1400) << "V2 of the demo has no deep S wave";

    // Inside the drawing area, clear of its edges where a cut stroke ends.
    const QRect compared = area.toAlignedRect().adjusted(3, 3, -3, -3);
    const QRect masked = compared.adjusted(-kColumnSlack, -kRowSlack, kColumnSlack, kRowSlack);
    const InkMask onPage(page, masked);
    const InkMask due(plain, masked);
    const Unmatched extra = unmatched(onPage, due, compared);
    const Unmatched missing = unmatched(due, onPage, compared);
    EXPECT_EQ(extra.count, 0) << "ink where no sample is, the first at x " << extra.first.x() << " y "
                              << extra.first.y();
    EXPECT_EQ(missing.count, 0) << "samples without ink, the first at x " << missing.first.x() << " y "
                                << missing.first.y();
    QStringList flat;
    for (const QPointF& trough : troughs)
        if (compared.contains(trough.toPoint()) && !onPage.near(trough.toPoint()))
            flat << QStringLiteral("(%1, %2)").arg(trough.x(), 0, 'f', 0).arg(trough.y(), 0, 'f', 0);
    EXPECT_TRUE(flat.isEmpty()) << flat.size() << " of " << troughs.size() << " lines' deepest S not inked at "
                                << flat.join(u' ').toStdString();
    // The trace stays on its area: not over the title band, the header or the page's foot.
    const QImage outside = [&] {
        QImage cleared = page.convertToFormat(QImage::Format_ARGB32);
        QPainter clear(&cleared);
        clear.setCompositionMode(QPainter::CompositionMode_Clear);
        clear.fillRect(area.adjusted(-1, -1, 1, 1), Qt::transparent);
        return cleared;
    }();
    EXPECT_EQ(test::countColor(outside, outside.rect(), 0x1f3b4d, 8), 0) << "trace ink off the drawing area";

    QStringList stated;
    for (const PageText::Item& item : PageText::of(page))
        if (item.text.contains(QStringLiteral("mm/mV")))
            stated << item.text;
    ASSERT_EQ(stated.size(), 1) << stated.join(u'|').toStdString();
    const QRegularExpressionMatch scale =
        QRegularExpression(QStringLiteral("^(\\d+\\.\\d) mm/s +(\\d+\\.\\d) mm/mV$")).match(stated.first());
    ASSERT_TRUE(scale.hasMatch()) << stated.first().toStdString();
    EXPECT_NEAR(scale.captured(1).toDouble(), 25 * pix / kPixelsPerMm, 0.05) << stated.first().toStdString();
    EXPECT_NEAR(scale.captured(2).toDouble(), 10 * pix / kPixelsPerMm, 0.05) << stated.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(PagesWhole, PagesWholeDisclosure, ::testing::ValuesIn(kPapers), paperName);

// ---- The page header ----------------------------------------------------------------------

const QString kDescenders = QStringLiteral("gjpqy");

// The header's dark grey and its anti-aliased edges; not the corner art's teal.
bool headerInk(QRgb pixel)
{
    return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 0x90;
}

// One header text as its page carries it and the room it may ink: its column up to the next
// text of its line, its line down to the next line or the content.
struct HeaderText
{
    QString text;
    QRect room;
};

QList<HeaderText> headerTexts(const QImage& page)
{
    const qreal contentTop = UIReportBaseObject::contentTop(page.size());
    QList<PageText::Item> items;
    for (const PageText::Item& item : PageText::of(page))
        if (item.rect.top() < contentTop)
            items.append(item);
    QList<HeaderText> texts;
    for (const PageText::Item& item : items) {
        qreal right = page.width();
        qreal bottom = contentTop;
        for (const PageText::Item& other : items) {
            if (other.rect.top() == item.rect.top() && other.rect.left() > item.rect.left())
                right = std::min(right, other.rect.left());
            if (other.rect.top() > item.rect.top())
                bottom = std::min(bottom, other.rect.top());
        }
        texts.append({item.text, QRectF(QPointF(item.rect.left(), item.rect.top()), QPointF(right, bottom)).toAlignedRect()});
    }
    return texts;
}

// How far below its baseline the face sets the text's deepest letter, as a share of its
// capitals' height: the text set whole, off any page.
double descentShare(const QString& text)
{
    const QFontMetricsF metrics(ReportDrawing::font("PingFangSC-Thin", 100));
    return metrics.tightBoundingRect(text).bottom() / -metrics.tightBoundingRect(QStringLiteral("H")).top();
}

// What is wrong with each header text of the page: ink outside its room or at its edge, or a
// descender short of its depth. The first piece of a text's ink is the capital its label
// starts with, which stands on the baseline.
QStringList headerFaults(const QImage& page)
{
    const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
    const QList<HeaderText> texts = headerTexts(page);
    if (texts.size() != 6)
        return {QStringLiteral("%1 header texts").arg(texts.size())};
    int bandTop = page.height();
    for (const HeaderText& text : texts)
        bandTop = std::min(bandTop, text.room.top());
    // From over the first line, where a cut top would show, down to the content.
    const QRect band(0, bandTop - 20, page.width(), int(UIReportBaseObject::contentTop(page.size())) - 2 - (bandTop - 20));
    const QList<test::InkCluster> pieces =
        test::inkClusters(rgb, band, [&](int x, int y) { return headerInk(rgb.pixel(x, y)); }, 2);
    QStringList faults;
    QList<QRect> inks(texts.size());
    QList<QRect> capitals(texts.size());
    for (const test::InkCluster& piece : pieces) {
        qsizetype owner = -1;
        for (qsizetype i = 0; i < texts.size(); ++i)
            if (texts[i].room.contains(piece.box.topLeft()) || texts[i].room.contains(piece.box.bottomLeft()))
                owner = i;
        if (owner < 0) {
            faults << QStringLiteral("ink in no text's room at (%1, %2)").arg(piece.box.x()).arg(piece.box.y());
            continue;
        }
        inks[owner] |= piece.box;
        if (capitals[owner].isNull() || piece.box.left() < capitals[owner].left())
            capitals[owner] = piece.box;
    }
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString& text = texts[i].text;
        const QRect& ink = inks[i];
        const QRect inner = texts[i].room.adjusted(0, 1, 0, -1);
        if (ink.isNull() || !inner.contains(ink))
            faults << QStringLiteral("\"%1\" inks (%2,%3 %4x%5) beyond its room (%6,%7 %8x%9)")
                          .arg(text).arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())
                          .arg(texts[i].room.x()).arg(texts[i].room.y()).arg(texts[i].room.width())
                          .arg(texts[i].room.height());
        if (ink.isNull() || !std::any_of(text.begin(), text.end(), [](QChar c) { return kDescenders.contains(c); }))
            continue;
        const QRect& capital = capitals[i];
        const double due = descentShare(text) * capital.height();
        const int depth = ink.bottom() - capital.bottom();
        if (depth < due - 1.5)
            faults << QStringLiteral("\"%1\" reaches %2 px below its baseline, its letters %3 px")
                          .arg(text).arg(depth).arg(due, 0, 'f', 1);
    }
    return faults;
}

// The report's print settings choose every section, in the case's orientation.
class PagesWholeHeader : public test::PrintSettingsKept<test::DemoBruceRun>, public ::testing::WithParamInterface<Paper>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PrintSettingsKept::SetUp());
        includeAll();
        orientation(GetParam().landscape);
    }
};

// Descenders in the name, the ID and the department, and in "Department" and "Age: 65 y"
// themselves: on every page of the whole report each header text is whole, its letters down
// to their depth, each in its own room.
TEST_P(PagesWholeHeader, EveryHeaderTextKeepsItsDescendersInItsRoom)
{
    StressTest* stress = toReviewOnTheDemo();
    ASSERT_NE(stress, nullptr);
    Patient* patient = stress->patient();
    ASSERT_NE(patient, nullptr);
    patient->firstname = QStringLiteral("Peggy");
    patient->lastname = QStringLiteral("Gjpqy");
    patient->identifier = QStringLiteral("gjpqy-042");
    patient->department = QStringLiteral("Gjpqy Cardiology");
    UIReportViewController window(&recording);
    window.setTest(stress);
    QStringList captions;
    const QList<QImage> pages = window.buildFullReport(&captions);
    ASSERT_EQ(pages.size(), captions.size());
    for (const char* kind : {"Summary", "Tabulars", "Trends", "Cycles", "Disclosure"})
        EXPECT_TRUE(captions.contains(QLatin1String(kind))) << "no " << kind << " page in " << captions.join(u'|').toStdString();
    for (qsizetype k = 0; k < pages.size(); ++k) {
        const QImage& page = pages[k];
        ASSERT_EQ(UIReportBaseObject::isLandscape(page.size()), GetParam().landscape);
        QString kind = captions[k].left(24);
        kind.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
        test::keepForLooking(page, QStringLiteral("pages_whole_%1_%2_%3")
                                       .arg(QLatin1String(GetParam().name))
                                       .arg(k + 1, 2, 10, QLatin1Char('0'))
                                       .arg(kind));
        const QStringList faults = headerFaults(page);
        EXPECT_TRUE(faults.isEmpty()) << "page " << k + 1 << " (" << captions[k].toStdString() << "): "
                                      << faults.join(QStringLiteral("; ")).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(PagesWhole, PagesWholeHeader, ::testing::ValuesIn(kPapers), paperName);

// ---- Labels ---------------------------------------------------------------------------------

struct LabelCase
{
    const char* name;
    bool ecgCaption; // drawn as an ECG page's caption rather than as a report label
    qreal fontSize;
    qreal roomHeight;
};

void PrintTo(const LabelCase& c, std::ostream* os)
{
    *os << c.name;
}

class PagesWholeLabel : public ::testing::TestWithParam<LabelCase>
{
};

// The labels of the page kinds at their fonts and rooms: the disclosure page's and cycles page's
// scale, the trend charts' units and axes, the maximum-HR tag and the ECG pages' caption. A text
// with descenders stands whole in its room, as tall as its letters are.
TEST_P(PagesWholeLabel, DescendersStandWholeInTheLabelsRoom)
{
    test::qtApp();
    const LabelCase& c = GetParam();
    const QString text = QStringLiteral("Gjpqy Supine Ramp");
    const QFont font = ReportDrawing::font("PingFangSC-Regular", c.fontSize);
    const QRectF room(20, 100, 1000, c.roomHeight);
    QImage canvas(1100, 300, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    if (c.ecgCaption)
        zkTextAttributes(font, QColor(0x294559), Qt::AlignLeft).draw(painter, room, text);
    else
        ReportDrawing::label(painter, room, font, QColor(0x294559), Qt::AlignLeft, text);
    painter.end();
    test::keepForLooking(canvas, QStringLiteral("pages_whole_label_%1").arg(QLatin1String(c.name)));
    QRect ink;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (headerInk(canvas.pixel(x, y)))
                ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isNull());
    EXPECT_TRUE(room.toAlignedRect().contains(ink)) << "ink from y " << ink.top() << " to " << ink.bottom()
                                                    << ", the room from " << room.top() << " to " << room.bottom();
    const double letters = QFontMetricsF(font).tightBoundingRect(text).height();
    EXPECT_GE(ink.height(), letters - 1) << "the letters are " << letters << " px tall, their ink " << ink.height();
}

INSTANTIATE_TEST_SUITE_P(PagesWhole, PagesWholeLabel,
                         ::testing::Values(LabelCase{"ScaleCorner", false, 26, 30}, LabelCase{"TrendUnits", false, 16, 20},
                                           LabelCase{"TrendAxis", false, 18, 24}, LabelCase{"MaxHRTag", false, 30, 38},
                                           LabelCase{"EcgCaption", true, 30, 40}),
                         [](const ::testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana
