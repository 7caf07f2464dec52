#pragma once

#include "ecgtools/realtime/SweepClock.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

class QPainter;

namespace corvana {

class NSPieceViewDataSource;

// One segment of a sweep row: a strip one sweep step wide holding its short piece of every lead
// and the dot that marks the sweep front. The row strokes the paths into its picture once, when
// the step reaches the segment; the segment keeps them for when the picture has to be made
// again (another pixel ratio, a new colour). When blanked it keeps the pixels it left on screen
// and fades them out. Paths reach past both edges by the overlap; nothing clips.
// clean_in_thread and fresh_in_thread only set flags and may be called from the drawing thread;
// everything else runs on the main thread.
class NSPieceView
{
public:
    using TimePoint = corvana::SweepClock::TimePoint;
    static constexpr size_t kMaxLeads = 12;

    explicit NSPieceView(const QRectF& frame);

    // Places the segment and leaves it clean.
    void setFrame(const QRectF& frame);
    QRectF frame() const { return m_frame; }

    void setDataSource(NSPieceViewDataSource* source) { m_dataSource = source; }
    NSPieceViewDataSource* dataSource() const { return m_dataSource; }
    void setIndex(uint64_t index) { m_index = index; }
    uint64_t index() const { return m_index; }
    void setData_index(uint64_t position) { m_dataIndex = position; }
    uint64_t data_index() const { return m_dataIndex; }
    void setEcg_name(const QStringList& names) { m_names = names; }
    const QStringList& ecg_name() const { return m_names; }
    void setEcg_lead_status(const std::vector<bool>& status) { m_leadStatus = status; }
    const std::vector<bool>& ecg_lead_status() const { return m_leadStatus; }
    void setLine_color(const QColor& color) { m_lineColor = color; }
    const QColor& line_color() const { return m_lineColor; }
    void setLost_line_color(const QColor& color) { m_lostLineColor = color; }
    const QColor& lost_line_color() const { return m_lostLineColor; }
    void setLine_width(float width) { m_lineWidth = width; }
    float line_width() const { return m_lineWidth; }
    void setX_start_init_value(float x) { m_xStart = x; }
    float x_start_init_value() const { return m_xStart; }
    void setX_seek_per_point(float dx) { m_xSeek = dx; }
    float x_seek_per_point() const { return m_xSeek; }
    void setIsDrawNewLine(bool fetch) { m_drawNewLine = fetch; }
    bool isDrawNewLine() const { return m_drawNewLine; }
    bool isClean() const { return m_clean; }

    // Any thread: blank the segment / draw it anew from data_index at the next drawing.
    void clean_in_thread();
    void fresh_in_thread();

    // The drawing of a refreshed segment: takes new points when asked to (isDrawNewLine), with
    // the front dots starting at now; otherwise keeps the paths it has.
    void takeNewPoints(TimePoint now);
    // Fetches points from the data source and rebuilds the paths and the front dots, whose
    // shrinking starts at dotStart.
    void reBuildLines(TimePoint dotStart);
    // The paths with the row's pen, in segment coordinates; with a limit, only their start up to
    // x = limit, where they reach into the segment before.
    void strokePaths(QPainter& painter, qreal limit = std::numeric_limits<qreal>::infinity()) const;
    // The front dots still shrinking at now that reach area, all in segment coordinates.
    void paintDots(QPainter& painter, TimePoint now, const QRectF& area) const;

    // Fades out pixels lifted from the row's picture, shown at `at`; inked lists the bands of
    // them that hold anything, the only ones worth repainting (row widget coordinates). The fade
    // moves on once a sweep step, with the sweep, not at every frame of the screen.
    void startFade(TimePoint now, QImage pixels, const QRectF& at, std::vector<QRect> inked,
                   std::chrono::steady_clock::duration stepInterval);
    void stopFade();
    bool isFading() const { return !m_fadePixels.isNull(); }
    // Whether the fade has moved on since the last call (and so needs repainting).
    bool fadeMoved(TimePoint now);
    void paintFade(QPainter& painter, TimePoint now) const;
    // Where the fading pixels show, empty when none.
    QRectF fadeRect() const { return isFading() ? m_fadeAt : QRectF(); }
    const std::vector<QRect>& fadeBands() const { return m_fadeBands; }

    // Around each lead's path with its pen, in segment coordinates.
    std::vector<QRectF> strokeRects() const;
    // Around each front dot still shrinking at now, in segment coordinates.
    std::vector<QRectF> dotRects(TimePoint now) const;

    // Whether a fade or a front dot still changes at now.
    bool isAnimating(TimePoint now) const;
    // The built path of a lead (empty when none).
    const QPainterPath& path(size_t lead) const { return m_paths.at(lead); }
    size_t builtLeadCount() const { return m_leadsConnect.size(); }
    // Front position of a lead's path at its last build.
    QPointF frontPosition(size_t lead) const;

private:
    struct FrontDot
    {
        QPointF centre;
        std::optional<TimePoint> shrinkStart;
    };

    double fadeAlpha(TimePoint now) const;

    QRectF m_frame;
    NSPieceViewDataSource* m_dataSource = nullptr;
    uint64_t m_index = 0;
    std::atomic<uint64_t> m_dataIndex{0};
    QStringList m_names{QStringLiteral("I")};
    std::vector<bool> m_leadStatus;
    QColor m_lineColor{Qt::green};
    QColor m_lostLineColor;
    float m_lineWidth = 1.6f;
    float m_xStart = -1;
    float m_xSeek = 0.2f;
    std::atomic<bool> m_clean{true};
    std::atomic<bool> m_drawNewLine{true};

    std::array<QPainterPath, kMaxLeads> m_paths;
    std::vector<bool> m_leadsConnect;
    std::vector<FrontDot> m_dots;

    QImage m_fadePixels;
    QRectF m_fadeAt;
    std::vector<QRect> m_fadeBands;
    TimePoint m_fadeStart;
    std::chrono::steady_clock::duration m_fadeStep{1};
    double m_fadeShown = 1;
};

} // namespace corvana
