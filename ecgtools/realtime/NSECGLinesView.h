#pragma once

#include "ecgtools/realtime/FloatFrameWidget.h"
#include "ecgtools/realtime/NSPieceViewDataSource.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class NSECGRealTimeController;
class NSECGRealTimeViewDelegate;
class NSECGStandardView;
class NSPieceView;

// One sweep row of the real-time view: one or more leads one above the other, cut into
// segments one sweep step wide. Each step redraws the front segment and blanks the segment
// a gap ahead, so the front runs left to right over the previous sweep.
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
    void setEcg_controller(NSECGRealTimeController* controller) { m_controller = controller; }
    void setDelegate(NSECGRealTimeViewDelegate* delegate) { m_delegate = delegate; }
    void setSelf_width(float width) { m_selfWidth = width; }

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

    // Drawing thread: blank the segment a gap ahead, draw the front from ring position p.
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
    void reBuild();
    void animate();
    bool showsPulses() const;

    QColor m_lineColor{Qt::green};
    QColor m_lostLineColor;
    QFont m_textFont;
    QColor m_textColor;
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

    QTimer m_animationTimer;
    bool m_tapPressed = false;
};
