#include "ecgtools/review/UIECGSettingsPreview.h"

#include "ecgtools/controls/ControlsLog.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/review/UIECGSettingsView.h"
#include "ecgtools/review/zkECGPath.h"
#include "platform/plist/PropertyList.h"

#include <QPainter>

namespace corvana {

namespace {

constexpr const char* kSampleLeadPath = ":/Tolvane.bundle/demo.plist";

} // namespace

UIECGPreview::UIECGPreview(const QRectF& frame, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(corvana::widgetRect(frame));
    loadSampleLead();
}

void UIECGPreview::loadSampleLead()
{
    QString error;
    const QVariantList leads = corvana::PropertyList::readFile(QString::fromLatin1(kSampleLeadPath), &error).toList();
    if (leads.isEmpty()) {
        qCWarning(lcControls) << "No sample lead for the display preview:" << error;
        return;
    }
    const QVariantList samples = leads.first().toList();
    m_ecgsArray.reserve(static_cast<std::size_t>(samples.size()) * kRepeats);
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        for (const QVariant& v : samples)
            m_ecgsArray.push_back(v.toFloat());
    }
}

void UIECGPreview::redraw()
{
    if (!m_settings)
        return;
    const float p = static_cast<float>(m_settings->pixPermm());
    const QRectF all(rect());
    m_bg1mmLayer = zkECGPath::buildBg_mmLinesIn(all, p);
    m_bg5mmLayer = zkECGPath::buildBg_5mmLinesIn(all, p);
    m_bg10mmLayer = zkECGPath::buildBg_10mmLinesIn(all, p);
    m_ecgLayer = zkECGPath::buildOneLineECG(zkECGLead(m_ecgsArray), 0, kPaperSpeed * p / kSampleRate,
                                            kBaseline * static_cast<float>(height()), kGain, p);
    update();
}

void UIECGPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    redraw();
}

void UIECGPreview::paintEvent(QPaintEvent*)
{
    if (!m_settings)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), m_settings->ecgBackgroundColor());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const auto stroke = [&painter](const QPainterPath& path, const QColor& color, double width) {
        painter.setPen(QPen(color, width));
        painter.drawPath(path);
    };
    stroke(m_bg1mmLayer, m_settings->bg1mmLineColor(), m_settings->bg1mmLineWidth());
    stroke(m_bg5mmLayer, m_settings->bg5mmLineColor(), m_settings->bg5mmLineWidth());
    stroke(m_bg10mmLayer, m_settings->bg10mmLineColor(), m_settings->bg10mmLineWidth());
    stroke(m_ecgLayer, m_settings->ecgColor(), m_settings->ecgLineWidth());
}

} // namespace corvana
