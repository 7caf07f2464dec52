#pragma once

#include "ecgtools/realtime/NSECGRealTimeController.h"
#include "ecgtools/realtime/UIECGBackgroundView.h"
#include "ecgtools/realtime/NSECGRealTimeViewDelegate.h"
#include "ecgtools/realtime/SweepClock.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace corvana {

class NSECGLinesView;

class SweepDrawingThread;

// The live ECG sweep: incoming multi-lead ECG drawn left to right on calibrated paper like a
// bedside monitor, overwriting the previous sweep behind a blank gap. Layouts 1 12x1, 2 6x2,
// 3 3x4 (portrait when not wider than high), 5 limb leads; 4 keeps the current layout.
// Threads: batches come in on any thread (add_realtime_ECG_in_thread only copies them into
// the ring store); the drawing thread paces the sweep; everything else runs on the main thread.
class UIECGRecordingView : public QWidget, public NSECGRealTimeViewDelegate
{
public:
    static constexpr uint64_t kRingCapacity = 5000;
    static constexpr int kRowCount = 5;

    explicit UIECGRecordingView(QWidget* parent = nullptr);
    UIECGRecordingView(const QRectF& frame, QWidget* parent = nullptr);
    // A sweep that steps, fades and shrinks its front dots on the given clock.
    explicit UIECGRecordingView(std::shared_ptr<corvana::SweepClock> clock, QWidget* parent = nullptr);
    // Stops and joins the drawing thread before the rows go.
    ~UIECGRecordingView() override;

    // One batch, the k-th list for the k-th name of ecg_name_array; false (and a log line) when
    // the counts differ. Any thread.
    bool add_realtime_ECG_in_thread(const NSECGRealTimeController::Batch& batch);
    bool add_realtime_ECG_in_thread(const corvana::EcgBatch& batch);
    // Empties the store and restarts it at 0; the picture stays until overdrawn.
    bool cleanControlCache();
    // Empties the store and the picture: with no ECG coming, the paper shows none.
    void clearSweep();

    // Places the view; lays it out again when the size is not empty.
    void setFrame(const QRectF& frame);

    void setDelegate(NSECGRealTimeViewDelegate* delegate) { m_delegate = delegate; }
    NSECGRealTimeViewDelegate* delegate() const { return m_delegate; }

    void setEcg_name_array(const QStringList& names);
    void setEcg_lead_status(const std::optional<std::vector<bool>>& status);
    void setStyle(qint64 style);
    void setLong_lead_name(const QString& name);
    void setStandard_style(qint64 standardStyle);
    void setX_speed(float mmPerSecond);
    void setY_rate(float mmPerMillivolt);
    void setView_fresh(float stepsPerSecond);
    void setECG_rate(float samplesPerSecond);
    void setPix_per_mm(float pointsPerMm);
    void setSpace_pix(uint64_t gapMm);
    void setSpace6x2PerRow(float mm) { m_space6x2 = mm; }
    void setSpace3x4PerRow(float mm) { m_space3x4 = mm; }
    void setEcg_line_width(float width);
    void setEcg_line_color(const QColor& color);
    void setLost_line_color(const QColor& color);
    void setStandard_text_color(const QColor& color);
    void setStandard_text_font(const QFont& font);
    void setBackground_color(const QColor& color);
    void setBg10mmColor(const QColor& color);
    void setBg10mmWidth(float width);
    void setBg5mmColor(const QColor& color);
    void setBg5mmWidth(float width);
    void setBg1mmColor(const QColor& color);
    void setBg1mmWidth(float width);

    const QStringList& ecg_name_array() const { return m_names; }
    const std::optional<std::vector<bool>>& ecg_lead_status() const { return m_leadStatus; }
    qint64 style() const { return m_style; }
    const QString& long_lead_name() const { return m_longLead; }
    qint64 standard_style() const { return m_standardStyle; }
    float x_speed() const { return m_xSpeed; }
    float y_rate() const { return m_yRate; }
    float view_fresh() const { return m_viewFresh; }
    float ECG_rate() const { return m_ecgRate; }
    float pix_per_mm() const { return m_pixPerMm; }
    uint64_t space_pix() const { return m_spacePix; }
    float space6x2PerRow() const { return m_space6x2; }
    float space3x4PerRow() const { return m_space3x4; }
    float ecg_line_width() const { return m_lineWidth; }
    const QColor& ecg_line_color() const { return m_lineColor; }
    const QColor& lost_line_color() const { return m_lostLineColor; }
    const QColor& standard_text_color() const { return m_textColor; }
    const QFont& standard_text_font() const { return m_textFont; }
    // The paper's colours and widths are the grid's own.
    const QColor& background_color() const { return m_grid->background_color(); }
    const QColor& bg10mmColor() const { return m_grid->bg10mmColor(); }
    float bg10mmWidth() const { return static_cast<float>(m_grid->bg10mmWidth()); }
    const QColor& bg5mmColor() const { return m_grid->bg5mmColor(); }
    float bg5mmWidth() const { return static_cast<float>(m_grid->bg5mmWidth()); }
    const QColor& bg1mmColor() const { return m_grid->bg1mmColor(); }
    float bg1mmWidth() const { return static_cast<float>(m_grid->bg1mmWidth()); }

    // The parts, for the screens and tests that look inside.
    NSECGLinesView* row(int index) const { return m_rows.at(static_cast<size_t>(index)); }
    UIECGBackgroundView* backgroundView() const { return m_grid; }
    NSECGRealTimeController& realTimeController() { return m_store; }

    // From the rows: forwards a tapped lead to the delegate.
    void clickedLead(const QString& name) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void reset();
    void relayout();
    void placeRow(int index, const QRectF& frame, const QStringList& leads);
    void layout12x1(const QStringList& leads);
    void layout6x2();
    void layout3x4Landscape();
    void layout3x4Portrait();
    uint64_t gapPoints() const;
    template <typename Apply>
    void forEachRow(Apply apply);

    NSECGRealTimeViewDelegate* m_delegate = nullptr;
    QStringList m_names;
    std::optional<std::vector<bool>> m_leadStatus;
    qint64 m_style = 3;
    QString m_longLead;
    qint64 m_standardStyle = 0;
    float m_xSpeed = 25;
    float m_yRate = 10;
    std::atomic<float> m_viewFresh{25};
    std::atomic<float> m_ecgRate{660};
    float m_pixPerMm = 5;
    uint64_t m_spacePix = 2;
    float m_space6x2 = 0;
    float m_space3x4 = 0;
    float m_lineWidth = 1.6f;
    QColor m_lineColor{Qt::green};
    QColor m_lostLineColor{Qt::red};
    QColor m_textColor{Qt::green};
    QFont m_textFont;

    std::shared_ptr<corvana::SweepClock> m_clock;
    NSECGRealTimeController m_store;
    UIECGBackgroundView* m_grid = nullptr;
    std::array<NSECGLinesView*, kRowCount> m_rows{};
    std::unique_ptr<corvana::SweepDrawingThread> m_drawingThread;
    QSizeF m_laidOutSize;
};

} // namespace corvana
