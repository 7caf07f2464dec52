#pragma once

#include "ecgtools/realtime/FloatFrameWidget.h"
#include "ecgtools/realtime/NSPieceViewDataSource.h"
#include "ecgtools/realtime/SweepClock.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace corvana {

class NSECGRealTimeController;
class NSECGRealTimeViewDelegate;
class NSECGStandardView;
class NSPieceView;

// One sweep row of the real-time view: one or more leads one above the other, cut into
// segments one sweep step wide. Each step redraws the front segment and blanks the segment
// a gap ahead, so the front runs left to right over the previous sweep.
// The trace is kept in a picture in device pixels: a step strokes its new segment into it once
// and clears the blanked one; a paint only copies the exposed rectangles and lays the fading
// segments and front dots over them. Stroking the segments at every paint took up to half a
// core in a five-row layout.
// Threads: the main thread lays out, paints and takes taps; the drawing thread calls
// fresh_in_threadWithIndex and self_width. The row's mutex guards the segment list and the
// front against a rebuild in the middle of a step.
class NSECGLinesView : public corvana::FloatFrameWidget, public NSPieceViewDataSource
{
public:
    static constexpr int kOverlapSamples = 10;

    explicit NSECGLinesView(QWidget* parent = nullptr);
    ~NSECGLinesView() override;

    // Places the row (frame in the parent's coordinates) and rebuilds it.
    void setFrame(const QRectF& frame);

    void setEcg_name_array(const QStringList& names);
    void setStyle(qint64 style);
    void setStandard_style(qint64 standardStyle);
    void setY_rate(float yRate);
    void setPix_per_mm(float pixPerMm);
    void setX_speed(float xSpeed);
    void setECG_rate(float ecgRate);
    void setView_fresh(float viewFresh);
    void setSpace_pix(uint64_t spacePoints);
    void setLine_color(const QColor& color);
    void setLine_width(float width);
    void setLost_line_color(const QColor& color);
    void setStandard_text_color(const QColor& color);
    void setStandard_text_font(const QFont& font);
    // The paper under the row: the lead names stand on boxes of it.
    void setPaper_color(const QColor& color);
    void setEcg_controller(NSECGRealTimeController* controller) { m_controller = controller; }
    void setDelegate(NSECGRealTimeViewDelegate* delegate) { m_delegate = delegate; }
    void setSelf_width(float width) { m_selfWidth = width; }
    // The time the fades and front dots run on; steady time unless set.
    void setClock(std::shared_ptr<corvana::SweepClock> clock) { m_clock = std::move(clock); }

    const QStringList& ecg_name_array() const { return m_names; }
    qint64 style() const { return m_style; }
    qint64 standard_style() const { return m_standardStyle; }
    float y_rate() const { return m_yRate; }
    float pix_per_mm() const { return m_pixPerMm; }
    float x_speed() const { return m_xSpeed; }
    float ECG_rate() const { return m_ecgRate; }
    float view_fresh() const { return m_viewFresh; }
    uint64_t space_pix() const { return m_spacePix; }
    const QColor& line_color() const { return m_lineColor; }
    float line_width() const { return m_lineWidth; }
    const QColor& lost_line_color() const { return m_lostLineColor; }
    const QColor& standard_text_color() const { return m_textColor; }
    const QFont& standard_text_font() const { return m_textFont; }
    const QColor& paper_color() const { return m_paperColor; }
    NSECGRealTimeController* ecg_controller() const { return m_controller; }
    NSECGRealTimeViewDelegate* delegate() const { return m_delegate; }
    // Width at the last rebuild that found one; 0 before. Read by the drawing thread.
    float self_width() const { return m_selfWidth; }

    uint64_t number_for_pieceviews() const;
    uint64_t current_pieceview_index() const;
    uint64_t erase_before_index() const;
    float piece_width() const;
    float x_seek_per_point() const;
    // The segments left to right (main thread).
    const std::vector<std::shared_ptr<NSPieceView>>& views_array() const { return m_pieces; }
    NSECGStandardView* standard_view() const { return m_standardView; }

    // Drawing thread: blank the segment a gap ahead, draw the front from ring position p. The
    // flags change at once; the pixels on the main thread, when the posted step arrives.
    void fresh_in_threadWithIndex(uint64_t p);
    // Pending redraws keep their old paths instead of fetching new points.
    void cancelAllRefresh();
    float middleFor(const QString& name) const;
    // The lead a tap at y (row coordinates) selects: by bands of height / leads.
    QString leadAt(float y) const;

    std::optional<std::vector<std::vector<float>>> getValueFrom(NSPieceView& piece) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(class QMouseEvent* event) override;
    void mouseReleaseEvent(class QMouseEvent* event) override;

private:
    using TimePoint = corvana::SweepClock::TimePoint;

    void reBuild();
    // One frame of the shared frame clock: repaints what changed; false once nothing moves.
    bool frame();
    bool showsPulses() const;
    // The step's visible work, posted by fresh_in_threadWithIndex.
    void showStep(const std::weak_ptr<NSPieceView>& erase, const std::weak_ptr<NSPieceView>& front);
    void eraseSegment(const std::shared_ptr<NSPieceView>& piece, TimePoint now);
    void drawSegment(const std::shared_ptr<NSPieceView>& piece, TimePoint now);
    void animateWhile(const std::shared_ptr<NSPieceView>& piece);
    std::chrono::steady_clock::duration stepInterval() const;
    void updateAtNextFrame(const std::vector<QRect>& rects);
    void wantFrames();
    // Rectangles in a segment's coordinates, in the widget's.
    std::vector<QRect> widgetRectsOf(const NSPieceView& piece, const std::vector<QRectF>& inSegment) const;
    // The picture at ratio device pixels per point, made anew when it is missing or differs.
    void fitTrace(qreal ratio);
    QSize pictureSize(qreal ratio) const;
    // The last sweep's steps replayed from the segments' paths onto a new picture.
    QImage renderTrace(qreal ratio) const;
    // What a step does to a picture, for the steps and their replay alike; inPicture tells per
    // segment whether its strokes are in the picture.
    void blankSegment(QImage& image, std::vector<bool>& inPicture, uint64_t index) const;
    void paintSegment(QImage& image, std::vector<bool>& inPicture, uint64_t index) const;
    // The pixels blanking a segment clears.
    QRect blankedColumns(const QImage& image, const std::vector<bool>& inPicture, uint64_t index) const;
    // The device-pixel columns of a picture that a segment owns; the first and last segments
    // also own the margins beyond them, where their overhanging paths reach.
    QRect columnsOf(const QImage& image, uint64_t index) const;
    QRectF widgetRectOf(const QImage& image, const QRect& pixels) const;
    std::vector<QRect> widgetRectsOf(const QImage& image, const std::vector<QRect>& pixels) const;
    // Asks for a repaint of the rectangles, those that share rows joined.
    void updateBands(std::vector<QRect> rects);
    // The bands of the pixels (of a picture) that the strokes of segment index and its
    // neighbours may have inked.
    std::vector<QRect> strokedBands(const QImage& image, const QRect& pixels, uint64_t index) const;
    // The segment when it is still one of this row's.
    std::shared_ptr<NSPieceView> current(const std::weak_ptr<NSPieceView>& piece) const;
    // Forgets the picture; the next paint or step makes it again from the paths.
    void dropTrace();

    QColor m_lineColor{Qt::green};
    QColor m_lostLineColor;
    QFont m_textFont;
    QColor m_textColor;
    QColor m_paperColor;
    NSECGRealTimeViewDelegate* m_delegate = nullptr;
    QStringList m_names;
    qint64 m_standardStyle = 0;
    qint64 m_style = 3;
    float m_xSpeed = 25;
    float m_yRate = 10;
    float m_viewFresh = 25;
    float m_ecgRate = 660;
    float m_pixPerMm = 5;
    uint64_t m_spacePix = 30;
    float m_lineWidth = 1.6f;
    NSECGRealTimeController* m_controller = nullptr;
    std::atomic<float> m_selfWidth{0};
    NSECGStandardView* m_standardView = nullptr;
    QSizeF m_viewSize;

    // Guarded by m_mutex: the drawing thread steps through them while a rebuild may replace them.
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<NSPieceView>> m_pieces;
    uint64_t m_front = 0;
    uint64_t m_eraseBefore = 0;
    float m_pieceWidth = 0;
    float m_xSeekPerPoint = 0;

    // Main thread only.
    std::shared_ptr<corvana::SweepClock> m_clock = corvana::SweepClock::steady();
    QImage m_trace;
    // The segment after the last one drawn: where a replay of the sweep starts.
    uint64_t m_shownFront = 0;
    // Per segment: its strokes are in the picture (drawn and not blanked since).
    std::vector<bool> m_inPicture;
    // Segments with a fade or a front dot still moving.
    std::vector<std::shared_ptr<NSPieceView>> m_animated;
    // Changed by steps since the last frame.
    std::vector<QRect> m_pendingUpdates;
    bool m_ticking = false;
    bool m_tapPressed = false;
};

} // namespace corvana
