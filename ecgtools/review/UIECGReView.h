#pragma once

#include "ecgtools/review/zkTextAttributes.h"
#include "ecgtools/util/EcgBatch.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QLabel;

namespace corvana {

class UIECGBackgroundView;
class UIECGReViewDataSource;
class UIECGReview3x4Controler;
class UIECGReview6x2Controler;
class UIECGReviewLocationView;
class zkECGShapeLayer;

// A still span of 12-lead ECG on calibrated paper: 12x1, 6x2, 3x4, limb leads or a
// chosen set. In 6x2 and 3x4 a long lead runs along the bottom; a tap on a short lead
// makes it the long lead, and in simultaneous mode the location bar over the rhythm
// strip picks which part of the span the short leads show.
//
// Layers, bottom to top: paper grid, trace, lead names (cached image), lead pickers,
// location bar. Changes schedule one redraw (drawECG) on the event loop; the lead names
// are drawn again only after a style change or a long-lead pick. Main thread only.
class UIECGReView : public QWidget
{
public:
    using LongLeadChangedHandler = std::function<void(int64_t lead)>;

    enum Style : int64_t { k12x1 = 1, k6x2 = 2, k3x4 = 3, kCustom = 4, kLimb = 5 };

    explicit UIECGReView(const QRect& frame, QWidget* parent = nullptr);
    ~UIECGReView() override;

    // The review view created last, or null once it is gone.
    static UIECGReView* shared();

    void setEcgsArray(const corvana::EcgBatch& ecgs);
    const std::optional<corvana::EcgBatch>& ecgsArray() const { return m_ecgs; }
    void setStyle(int64_t style);
    int64_t style() const { return m_style; }
    void setIsContinunceMode(bool continuous);
    bool isContinunceMode() const { return m_continuous; }
    void setPix_per_mm(float pixPerMm);
    float pix_per_mm() const { return m_pixPerMm; }
    void setX_speed(float mmPerSecond);
    float x_speed() const { return m_xSpeed; }
    void setY_rate(float mmPerMillivolt);
    float y_rate() const { return m_yRate; }
    void setECG_rate(float samplesPerSecond);
    float ECG_rate() const { return m_ecgRate; }

    void setLongLead(int64_t lead) { m_longLead = lead; }
    int64_t longLead() const { return m_longLead; }
    void setLongLeadChangedHandler(LongLeadChangedHandler handler) { m_longLeadChanged = std::move(handler); }
    // Not owned; the owner clears it before the data source goes away.
    void setDataSource(UIECGReViewDataSource* dataSource) { m_dataSource = dataSource; }
    UIECGReViewDataSource* dataSource() const { return m_dataSource; }
    void setLeadNameFontDictionary(const zkTextAttributes& attributes) { m_leadNameAttributes = attributes; }
    const zkTextAttributes& leadNameFontDictionary() const { return m_leadNameAttributes; }
    void setLineWidth(float width) { m_lineWidth = width; }
    float lineWidth() const { return m_lineWidth; }
    void setLineColor(const QColor& color) { m_lineColor = color; }
    const QColor& lineColor() const { return m_lineColor; }
    // The end second of the shown span, kept for the owner.
    void setEndECGSeconds(float seconds) { m_endECGSeconds = seconds; }
    float endECGSeconds() const { return m_endECGSeconds; }

    float shortLeadPrecent() const { return m_shortLeadPrecent; }
    UIECGBackgroundView* bgView() const { return m_bgView; }
    UIECGReviewLocationView* locationView() const { return m_locationView; }
    UIECGReview3x4Controler* control3x4() const { return m_control3x4; }
    UIECGReview6x2Controler* control6x2() const { return m_control6x2; }

    void closeView();
    // Shows the bar over the part of the rhythm strip the short leads show (simultaneous
    // 6x2 and 3x4 only), hides it otherwise.
    void refreshLocationView();

    // Rebuilds the traces now (and the lead names when their image was dropped).
    void drawECG();
    // Asks for one drawECG on the event loop; repeated calls before it runs coalesce.
    void setNeedsDisplay();

    // What the layers show, for the owner and for checks.
    QPainterPath tracePath() const;
    QImage leadNameImage() const { return m_leadNameImage; }

    // Row pitch of a style for a view of this height (custom: entries of the lead list).
    static float lineSpaceFor(int64_t style, float height, std::size_t customEntries);
    // First sample the short leads show in simultaneous 6x2/3x4.
    static int32_t ecgFromIndexFor(int64_t style, std::size_t samples, float shortLeadPrecent);

private:
    void pickLongLead(int64_t lead);
    void moveShortLeadWindow(float position);
    bool canDraw() const;
    QPainterPath buildLayout(QPainter* names);

    zkECGShapeLayer* m_ecgShapeLayer = nullptr;
    QLabel* m_leadImageView = nullptr;
    UIECGReview3x4Controler* m_control3x4 = nullptr;
    UIECGReview6x2Controler* m_control6x2 = nullptr;
    float m_shortLeadPrecent = 0.5f;
    bool m_continuous = false;
    float m_endECGSeconds = 0;
    float m_pixPerMm = 0;
    float m_ecgRate = 0;
    float m_yRate = 0;
    float m_xSpeed = 0;
    float m_lineWidth = 1.2f;
    int64_t m_style = k3x4;
    UIECGReviewLocationView* m_locationView = nullptr;
    std::optional<corvana::EcgBatch> m_ecgs;
    LongLeadChangedHandler m_longLeadChanged;
    int64_t m_longLead = corvana::kLeadII;
    UIECGReViewDataSource* m_dataSource = nullptr;
    UIECGBackgroundView* m_bgView = nullptr;
    zkTextAttributes m_leadNameAttributes;
    QColor m_lineColor;
    QImage m_leadNameImage;
    bool m_redrawPending = false;

    static QPointer<UIECGReView> s_shared;
};

} // namespace corvana
