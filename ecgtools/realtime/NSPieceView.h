#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QStringList>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class NSPieceViewDataSource;
class QPainter;
class QWidget;

// One segment of a sweep row: a strip one sweep step wide that draws its short piece of every
// lead of the row and marks the sweep front with a fading dot. It is painted by its row (host)
// in row coordinates and does not clip: its paths reach past both edges by the overlap.
// clean_in_thread and fresh_in_thread may be called from the drawing thread; they only set
// flags and post the visible work to the main thread. Everything else runs on the main thread.
class NSPieceView : public std::enable_shared_from_this<NSPieceView>
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr size_t kMaxLeads = 12;

    NSPieceView(QWidget* host, const QRectF& frame);

    // Places the segment and leaves it clean.
    void setFrame(const QRectF& frame);
    QRectF frame() const { return m_frame; }
    // The area its drawing may cover, in row coordinates.
    QRectF paintBounds() const;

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
    void setLine_color(const QColor& color)
    {
        m_lineColor = color;
        dropStrokes();
    }
    const QColor& line_color() const { return m_lineColor; }
    void setLost_line_color(const QColor& color)
    {
        m_lostLineColor = color;
        dropStrokes();
    }
    const QColor& lost_line_color() const { return m_lostLineColor; }
    void setLine_width(float width)
    {
        m_lineWidth = width;
        dropStrokes();
    }
    float line_width() const { return m_lineWidth; }
    void setX_start_init_value(float x) { m_xStart = x; }
    float x_start_init_value() const { return m_xStart; }
    void setX_seek_per_point(float dx) { m_xSeek = dx; }
    float x_seek_per_point() const { return m_xSeek; }
    void setIsDrawNewLine(bool fetch) { m_drawNewLine = fetch; }
    bool isDrawNewLine() const { return m_drawNewLine; }
    bool isClean() const { return m_clean; }

    // Any thread: blank the segment (it fades out) / draw it anew from data_index.
    void clean_in_thread();
    void fresh_in_thread();

    // The drawing step: renders when a redraw was requested, then paints what it holds.
    void paint(QPainter& painter, Clock::time_point now);
    // Fetches points from the data source and rebuilds the paths and the front dots, whose
    // shrinking starts at dotStart.
    void reBuildLines(Clock::time_point dotStart);

    // Releases the drawn copy of the strokes when the segment was not painted for a while.
    void dropStrokesIfIdle(Clock::time_point now);
    bool hasStrokes() const { return !m_strokes.isNull(); }

    // Whether a fade or a front dot is still moving at now.
    bool isAnimating(Clock::time_point now) const;
    // The built path of a lead (empty when none).
    const QPainterPath& path(size_t lead) const { return m_paths.at(lead); }
    size_t builtLeadCount() const { return m_leadsConnect.size(); }
    // Front position of a lead's path at its last build.
    QPointF frontPosition(size_t lead) const;

private:
    struct FrontDot
    {
        QPointF centre;
        std::optional<Clock::time_point> shrinkStart;
    };

    void startFade();
    void startRedraw();
    void render();
    double alphaAt(Clock::time_point now) const;
    void paintDots(QPainter& painter, Clock::time_point now) const;
    void paintStrokes(QPainter& painter, Clock::time_point now);
    void dropStrokes() { m_strokes = QImage(); }
    void strokePaths(QPainter& painter) const;

    QWidget* m_host;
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

    // What the last render left on screen, and its fade.
    bool m_needsRender = true;
    Clock::time_point m_refreshTime;
    bool m_hasContent = false;
    double m_alpha = 1;
    std::optional<Clock::time_point> m_fadeStart;

    // The strokes drawn once into an image, placed on whole points with the segment's sub-point
    // offset drawn into it (m_strokesOffset); made at the second paint in a short time.
    QImage m_strokes;
    QPointF m_strokesOffset;
    Clock::time_point m_lastPainted;
};
