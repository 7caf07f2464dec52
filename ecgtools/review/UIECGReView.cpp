#include "ecgtools/review/UIECGReView.h"

#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/realtime/UIECGBackgroundView.h"
#include "ecgtools/review/UIECGReViewDataSource.h"
#include "ecgtools/review/UIECGReview3x4Controler.h"
#include "ecgtools/review/UIECGReview6x2Controler.h"
#include "ecgtools/review/UIECGReviewLocationView.h"
#include "ecgtools/review/zkECGLeads.h"
#include "ecgtools/review/zkECGPath.h"
#include "ecgtools/review/zkECGShapeLayer.h"
#include "ecgtools/util/Tolvane.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace corvana {

Q_DECLARE_LOGGING_CATEGORY(lcEcgPath)

namespace {

constexpr float kMarginMm = 2.5f;               // paper left of the pulses
constexpr float kTraceStartMm = UIECGReviewLeadPicker::kTraceStartMm;
constexpr float k12x1RowDivisor = 12.33f;
constexpr float kLimbRowDivisor = 7.0f;
constexpr float kWindowMiddle = 0.5f;
constexpr float kLocationHalfHeightMm = 10.0f;  // the bar spans 10 mm above and below the rhythm baseline
constexpr int kLocationInitialSide = 10;

constexpr float kGridPixPermm = 6.2f;
constexpr float kGrid10mmWidth = 1.0f;
constexpr float kGrid5mmWidth = 0.5f;
constexpr float kGrid1mmWidth = 0.3f;
constexpr float kLeadNameSize = 8.0f;

// Long-lead row of the column layouts: rows of short leads above it.
float longLeadRow(int64_t style)
{
    return style == UIECGReView::k6x2 ? 6.0f : 3.0f;
}

float columnShare(int64_t style)
{
    return style == UIECGReView::k6x2 ? 0.5f : 0.25f;
}

} // namespace

QPointer<UIECGReView> UIECGReView::s_shared;

UIECGReView::UIECGReView(const QRect& frame, QWidget* parent)
    : QWidget(parent),
      // On white, so that a lead name stays legible where a trace runs under it.
      m_leadNameAttributes(StandardFonts::medium(kLeadNameSize), Qt::black, Qt::AlignHCenter, Qt::white),
      m_lineColor(Tolvane::colorFromHEXString(QStringLiteral("1d2023")))
{
    setGeometry(frame);
    const QRect whole(0, 0, frame.width(), frame.height());

    m_bgView = new UIECGBackgroundView(QRectF(whole), this);
    m_bgView->setBackground_color(Qt::white);
    m_bgView->setBg10mmColor(Tolvane::colorFromHEXString(QStringLiteral("94cfd1")));
    m_bgView->setBg10mmWidth(kGrid10mmWidth);
    m_bgView->setBg5mmColor(Tolvane::colorFromHEXString(QStringLiteral("c2c8da")));
    m_bgView->setBg5mmWidth(kGrid5mmWidth);
    m_bgView->setBg1mmColor(Tolvane::colorFromHEXString(QStringLiteral("ebecf0")));
    m_bgView->setBg1mmWidth(kGrid1mmWidth);
    m_bgView->setPixPermm(kGridPixPermm);

    m_ecgShapeLayer = new zkECGShapeLayer(this);
    m_ecgShapeLayer->setGeometry(whole);
    m_leadImageView = new QLabel(this);
    m_leadImageView->setGeometry(whole);
    m_leadImageView->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_control3x4 = new UIECGReview3x4Controler(whole, this);
    m_control6x2 = new UIECGReview6x2Controler(whole, this);
    for (UIECGReviewLeadPicker* picker : {static_cast<UIECGReviewLeadPicker*>(m_control3x4),
                                          static_cast<UIECGReviewLeadPicker*>(m_control6x2)}) {
        picker->setAttribute(Qt::WA_TransparentForMouseEvents);
        picker->setHandler([this](int64_t lead) { pickLongLead(lead); });
    }

    m_locationView =
        new UIECGReviewLocationView(QRect(0, 0, kLocationInitialSide, kLocationInitialSide), this);
    m_locationView->hide();
    m_locationView->setMinX(kTraceStartMm * m_bgView->pixPermm());
    m_locationView->setHandler([this](float position) { moveShortLeadWindow(position); });

    s_shared = this;
}

UIECGReView::~UIECGReView() = default;

UIECGReView* UIECGReView::shared()
{
    return s_shared.data();
}

void UIECGReView::setEcgsArray(const corvana::EcgBatch& ecgs)
{
    m_ecgs = ecgs;
    m_shortLeadPrecent = kWindowMiddle;
    refreshLocationView();
    setNeedsDisplay();
}

void UIECGReView::setStyle(int64_t style)
{
    m_style = style;
    m_leadNameImage = QImage();
    m_control3x4->setAttribute(Qt::WA_TransparentForMouseEvents, style != k3x4);
    m_control6x2->setAttribute(Qt::WA_TransparentForMouseEvents, style != k6x2);
    m_shortLeadPrecent = kWindowMiddle;
    refreshLocationView();
    setNeedsDisplay();
}

void UIECGReView::setIsContinunceMode(bool continuous)
{
    m_continuous = continuous;
    refreshLocationView();
}

void UIECGReView::setPix_per_mm(float pixPerMm)
{
    m_pixPerMm = pixPerMm;
    m_locationView->setMinX(kTraceStartMm * pixPerMm);
    m_bgView->setPixPermm(pixPerMm);
    m_control3x4->setPixPermm(pixPerMm);
    m_control6x2->setPixPermm(pixPerMm);
    setNeedsDisplay();
}

void UIECGReView::setX_speed(float mmPerSecond)
{
    m_xSpeed = mmPerSecond;
    setNeedsDisplay();
}

void UIECGReView::setY_rate(float mmPerMillivolt)
{
    m_yRate = mmPerMillivolt;
    setNeedsDisplay();
}

void UIECGReView::setECG_rate(float samplesPerSecond)
{
    m_ecgRate = samplesPerSecond;
    setNeedsDisplay();
}

void UIECGReView::closeView()
{
    hide();
}

void UIECGReView::refreshLocationView()
{
    if (m_continuous || (m_style != k6x2 && m_style != k3x4)) {
        m_locationView->hide();
        return;
    }
    const float w = static_cast<float>(width());
    const float h = static_cast<float>(height());
    const float left = kTraceStartMm * m_pixPerMm;
    const float barWidth = (w - left) * columnShare(m_style);
    const float rhythmBaseline = lineSpaceFor(m_style, h, 0) * (longLeadRow(m_style) + zkECGPath::kRowBaseline);
    const float x = (w - left - barWidth) * m_shortLeadPrecent + left;
    const float halfHeight = kLocationHalfHeightMm * m_pixPerMm;
    m_locationView->setGeometry(
        QRectF(x, rhythmBaseline - halfHeight, barWidth, 2 * halfHeight).toRect());
    m_locationView->show();
}

void UIECGReView::setNeedsDisplay()
{
    if (m_redrawPending)
        return;
    m_redrawPending = true;
    QMetaObject::invokeMethod(this, [this] { drawECG(); }, Qt::QueuedConnection);
}

float UIECGReView::lineSpaceFor(int64_t style, float height, std::size_t customEntries)
{
    switch (style) {
    case k12x1: return height / k12x1RowDivisor;
    case k6x2: return height / UIECGReviewLeadPicker::k6x2RowDivisor;
    case k3x4: return height / UIECGReviewLeadPicker::k3x4RowDivisor;
    case kCustom: return height / static_cast<float>(customEntries + 1);
    case kLimb: return height / kLimbRowDivisor;
    default: return 0;
    }
}

int32_t UIECGReView::ecgFromIndexFor(int64_t style, std::size_t samples, float shortLeadPrecent)
{
    // The window can slide over the part of the record not covered by one column.
    const float movable = 1.0f - columnShare(style);
    return static_cast<int32_t>(std::trunc(static_cast<float>(samples) * movable * shortLeadPrecent));
}

bool UIECGReView::canDraw() const
{
    return m_xSpeed != 0 && m_yRate != 0 && m_pixPerMm != 0 && m_ecgRate != 0 && m_ecgs.has_value();
}

QPainterPath UIECGReView::tracePath() const
{
    return m_ecgShapeLayer->path();
}

void UIECGReView::drawECG()
{
    m_redrawPending = false;
    if (!canDraw())
        return;

    QImage names;
    std::optional<QPainter> painter;
    if (m_leadNameImage.isNull()) {
        const qreal scale = devicePixelRatioF();
        names = QImage(size() * scale, QImage::Format_ARGB32_Premultiplied);
        names.setDevicePixelRatio(scale);
        names.fill(Qt::transparent);
        painter.emplace(&names);
        painter->setRenderHint(QPainter::TextAntialiasing);
    }

    const float w = static_cast<float>(width());
    const float h = static_cast<float>(height());
    const float p = m_pixPerMm;
    const float ppp = p * m_xSpeed / m_ecgRate;
    const zkECGLeads leads(*m_ecgs);
    const std::size_t samples = leads.length(0);
    const float zeroX = kMarginMm * p;
    QPainter* namePainter = painter ? &*painter : nullptr;
    bool namesDrawn = namePainter != nullptr;

    QPainterPath path;
    switch (m_style) {
    case k12x1: {
        const float ls = lineSpaceFor(k12x1, h, 0);
        path = zkECGPath::build12x1Path(leads, zeroX, ppp, 0, m_yRate, ls, p);
        if (namePainter)
            zkECGPath::draw12x1LeadName(*namePainter, m_leadNameAttributes, zeroX, 0, ls, p);
        break;
    }
    case k6x2:
    case k3x4: {
        const float ls = lineSpaceFor(m_style, h, 0);
        const float share = columnShare(m_style);
        const bool is6x2 = m_style == k6x2;
        if (m_continuous) {
            path = is6x2 ? zkECGPath::build6x2ContinuncePath(leads, m_longLead, zeroX, ppp, 0, m_yRate, ls, p)
                         : zkECGPath::build3x4ContinuncePath(leads, m_longLead, zeroX, ppp, 0, m_yRate, ls, p);
        } else {
            const int32_t from = ecgFromIndexFor(m_style, samples, m_shortLeadPrecent);
            path = is6x2 ? zkECGPath::build6x2Path(leads, m_longLead, from, zeroX, ppp, 0, m_yRate, ls, p)
                         : zkECGPath::build3x4Path(leads, m_longLead, from, zeroX, ppp, 0, m_yRate, ls, p)
                               .value_or(QPainterPath());
        }
        if (namePainter) {
            const float ecgWidth = std::max((w - kTraceStartMm * p) * share, static_cast<float>(samples) * ppp * share);
            if (is6x2)
                zkECGPath::draw6x2LeadName(*namePainter, m_leadNameAttributes, m_longLead, zeroX, ecgWidth, 0, ls, p);
            else
                zkECGPath::draw3x4LeadName(*namePainter, m_leadNameAttributes, m_longLead, zeroX, ecgWidth, 0, ls, p);
        }
        break;
    }
    case kCustom: {
        if (!m_dataSource) {
            qCWarning(lcEcgPath) << "Custom Style must have datasource, and return Leads of customized.";
            return;
        }
        const std::vector<bool> custom = m_dataSource->customizedLeads();
        const float ls = lineSpaceFor(kCustom, h, custom.size());
        path = zkECGPath::buildCustomPath(leads, 0, ppp, 0, m_yRate, ls, p, custom);
        if (namePainter)
            zkECGPath::drawCustomLeadName(*namePainter, m_leadNameAttributes, 0, 0, ls, p, custom);
        break;
    }
    case kLimb: {
        const float ls = lineSpaceFor(kLimb, h, 0);
        path = zkECGPath::buildLIMBPath(leads, 0, ppp, 0, m_yRate, ls, p);
        if (namePainter)
            zkECGPath::drawLIMBLeadName(*namePainter, m_leadNameAttributes, 0, 0, ls, p);
        break;
    }
    default:
        namesDrawn = false;
        break;
    }

    if (namesDrawn) {
        painter->end();
        m_leadNameImage = names;
        m_leadImageView->setPixmap(QPixmap::fromImage(names));
    }
    m_ecgShapeLayer->setPath(path);
    m_ecgShapeLayer->setLineWidth(m_lineWidth);
    m_ecgShapeLayer->setStrokeColor(m_lineColor);
    m_locationView->raise();
}

void UIECGReView::pickLongLead(int64_t lead)
{
    m_leadNameImage = QImage();
    m_longLead = lead;
    if (m_longLeadChanged)
        m_longLeadChanged(lead);
    setNeedsDisplay();
}

void UIECGReView::moveShortLeadWindow(float position)
{
    m_shortLeadPrecent = position;
    setNeedsDisplay();
}

} // namespace corvana
