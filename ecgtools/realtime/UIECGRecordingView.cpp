#include "ecgtools/realtime/UIECGRecordingView.h"

#include "ecgtools/realtime/FloatFrameWidget.h"
#include "ecgtools/realtime/NSECGLinesView.h"
#include "ecgtools/realtime/SweepDrawingThread.h"
#include "ecgtools/realtime/UIECGBackgroundView.h"
#include "ecgtools/util/Tolvane.h"

#include <QApplication>
#include <QResizeEvent>

#include <initializer_list>

namespace corvana {

namespace {

constexpr qint64 kStyle12x1 = 1;
constexpr qint64 kStyle6x2 = 2;
constexpr qint64 kStyle3x4 = 3;
constexpr qint64 kStyleLimb = 5;
constexpr qint64 kStandardAlways = 1;
// Room the 3x4 columns right of the first leave for their labels.
constexpr float kColumnLabelMm = 2.5f;
constexpr int kLabelPixelSize = 12;
constexpr uint64_t kOverlapSamples = 10;
const QColor kDarkGrey = QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3);
constexpr float kFiveMmLineWidth = 0.8f;
constexpr float kOneMmLineWidth = 0.2f;

QStringList leadNames(std::initializer_list<int> indexes)
{
    QStringList names;
    for (int i : indexes)
        names << Tolvane::leadName(i);
    return names;
}

} // namespace

UIECGRecordingView::UIECGRecordingView(QWidget* parent)
    : UIECGRecordingView(corvana::SweepClock::steady(), parent)
{
}

UIECGRecordingView::UIECGRecordingView(std::shared_ptr<corvana::SweepClock> clock, QWidget* parent)
    : QWidget(parent)
    , m_clock(std::move(clock))
{
    reset();
}

UIECGRecordingView::UIECGRecordingView(const QRectF& frame, QWidget* parent)
    : UIECGRecordingView(parent)
{
    setFrame(frame);
}

UIECGRecordingView::~UIECGRecordingView()
{
    // The thread steps the rows; it must be gone before they are.
    m_drawingThread->stop();
}

void UIECGRecordingView::reset()
{
    m_names = leadNames({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    m_longLead = Tolvane::leadName(1);
    m_textFont = QApplication::font();
    m_textFont.setPixelSize(kLabelPixelSize);

    // A monitor's paper: black, fine grey lines, no 10 mm layer until the screen sets its colour.
    m_grid = new UIECGBackgroundView(QRectF(rect()), this);
    m_grid->setPixPermm(m_pixPerMm);
    m_grid->setBackground_color(Qt::black);
    m_grid->setBg10mmColor(QColor());
    m_grid->setBg10mmWidth(0);
    m_grid->setBg5mmColor(kDarkGrey);
    m_grid->setBg5mmWidth(kFiveMmLineWidth);
    m_grid->setBg1mmColor(kDarkGrey);
    m_grid->setBg1mmWidth(kOneMmLineWidth);

    m_store.setEcg_name_array(m_names);
    m_store.setNumber_for_maximum_count(kRingCapacity);

    for (auto& row : m_rows) {
        row = new NSECGLinesView(this);
        row->setFrame(QRectF());
        row->setEcg_controller(&m_store);
        row->setClock(m_clock);
        row->setX_speed(m_xSpeed);
        row->setY_rate(m_yRate);
        row->setView_fresh(m_viewFresh);
        row->setECG_rate(m_ecgRate);
        row->setPix_per_mm(m_pixPerMm);
        row->setSpace_pix(gapPoints());
        row->setLine_width(m_lineWidth);
        row->setLine_color(m_lineColor);
        row->setLost_line_color(m_lostLineColor);
        row->setStandard_text_color(m_textColor);
        row->setStandard_text_font(m_textFont);
        row->setPaper_color(m_grid->background_color());
        row->setStandard_style(m_standardStyle);
        row->setStyle(m_style);
        row->setDelegate(this);
    }

    if (!m_drawingThread) {
        m_drawingThread = std::make_unique<corvana::SweepDrawingThread>(
            m_store,
            [this] { return corvana::SweepDrawingThread::Pace{m_ecgRate, m_viewFresh, kOverlapSamples}; },
            [this](uint64_t p) {
                for (NSECGLinesView* row : m_rows) {
                    if (row->self_width() > 0)
                        row->fresh_in_threadWithIndex(p);
                }
            },
            m_clock);
        m_drawingThread->start();
    }
}

bool UIECGRecordingView::add_realtime_ECG_in_thread(const NSECGRealTimeController::Batch& batch)
{
    return m_store.add_realtime_ECG_in_thread(batch);
}

bool UIECGRecordingView::add_realtime_ECG_in_thread(const corvana::EcgBatch& batch)
{
    return m_store.add_realtime_ECG_in_thread(batch);
}

bool UIECGRecordingView::cleanControlCache()
{
    for (NSECGLinesView* row : m_rows)
        row->cancelAllRefresh();
    m_store.empty_all_ECG();
    return true;
}

void UIECGRecordingView::setFrame(const QRectF& frame)
{
    setGeometry(corvana::FloatFrameWidget::wholePointRect(frame));
    if (width() > 0 && height() > 0)
        relayout();
}

void UIECGRecordingView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!event->size().isEmpty() && QSizeF(event->size()) != m_laidOutSize)
        relayout();
}

template <typename Apply>
void UIECGRecordingView::forEachRow(Apply apply)
{
    for (NSECGLinesView* row : m_rows)
        apply(*row);
}

void UIECGRecordingView::clearSweep()
{
    cleanControlCache();
    // Laid out anew, the rows drop their pictures and start on blank paper.
    relayout();
    forEachRow([](NSECGLinesView& row) { row.update(); });
}

void UIECGRecordingView::setEcg_name_array(const QStringList& names)
{
    m_names = names;
    m_store.setEcg_name_array(names);
}

void UIECGRecordingView::setEcg_lead_status(const std::optional<std::vector<bool>>& status)
{
    m_leadStatus = status;
    m_store.setEcg_lead_status(status);
}

void UIECGRecordingView::setStyle(qint64 style)
{
    m_style = style;
    forEachRow([style](NSECGLinesView& row) { row.setStyle(style); });
    relayout();
}

void UIECGRecordingView::setLong_lead_name(const QString& name)
{
    if (name == m_longLead)
        return;
    m_longLead = name;
    if (m_style == kStyle6x2)
        m_rows[2]->setEcg_name_array({name});
    else if (m_style == kStyle3x4)
        m_rows[4]->setEcg_name_array({name});
}

void UIECGRecordingView::setStandard_style(qint64 standardStyle)
{
    m_standardStyle = standardStyle;
    forEachRow([standardStyle](NSECGLinesView& row) { row.setStandard_style(standardStyle); });
    relayout();
}

void UIECGRecordingView::setX_speed(float mmPerSecond)
{
    m_xSpeed = mmPerSecond;
    forEachRow([mmPerSecond](NSECGLinesView& row) { row.setX_speed(mmPerSecond); });
}

void UIECGRecordingView::setY_rate(float mmPerMillivolt)
{
    m_yRate = mmPerMillivolt;
    forEachRow([mmPerMillivolt](NSECGLinesView& row) { row.setY_rate(mmPerMillivolt); });
}

void UIECGRecordingView::setView_fresh(float stepsPerSecond)
{
    m_viewFresh = stepsPerSecond;
    forEachRow([stepsPerSecond](NSECGLinesView& row) { row.setView_fresh(stepsPerSecond); });
}

void UIECGRecordingView::setECG_rate(float samplesPerSecond)
{
    m_ecgRate = samplesPerSecond;
    forEachRow([samplesPerSecond](NSECGLinesView& row) { row.setECG_rate(samplesPerSecond); });
}

void UIECGRecordingView::setPix_per_mm(float pointsPerMm)
{
    m_pixPerMm = pointsPerMm;
    m_grid->setPixPermm(pointsPerMm);
    forEachRow([pointsPerMm](NSECGLinesView& row) { row.setPix_per_mm(pointsPerMm); });
}

uint64_t UIECGRecordingView::gapPoints() const
{
    return static_cast<uint64_t>(static_cast<float>(m_spacePix) * m_pixPerMm);
}

void UIECGRecordingView::setSpace_pix(uint64_t gapMm)
{
    m_spacePix = gapMm;
    const uint64_t points = gapPoints();
    forEachRow([points](NSECGLinesView& row) { row.setSpace_pix(points); });
}

void UIECGRecordingView::setEcg_line_width(float width)
{
    m_lineWidth = width;
    forEachRow([width](NSECGLinesView& row) { row.setLine_width(width); });
}

void UIECGRecordingView::setEcg_line_color(const QColor& color)
{
    m_lineColor = color;
    forEachRow([&color](NSECGLinesView& row) { row.setLine_color(color); });
}

void UIECGRecordingView::setLost_line_color(const QColor& color)
{
    m_lostLineColor = color;
    forEachRow([&color](NSECGLinesView& row) { row.setLost_line_color(color); });
}

void UIECGRecordingView::setStandard_text_color(const QColor& color)
{
    m_textColor = color;
    forEachRow([&color](NSECGLinesView& row) { row.setStandard_text_color(color); });
}

void UIECGRecordingView::setStandard_text_font(const QFont& font)
{
    m_textFont = font;
    forEachRow([&font](NSECGLinesView& row) { row.setStandard_text_font(font); });
}

void UIECGRecordingView::setBackground_color(const QColor& color)
{
    m_grid->setBackground_color(color);
    forEachRow([&color](NSECGLinesView& row) { row.setPaper_color(color); });
}

void UIECGRecordingView::setBg10mmColor(const QColor& color)
{
    m_grid->setBg10mmColor(color);
}

void UIECGRecordingView::setBg10mmWidth(float width)
{
    m_grid->setBg10mmWidth(width);
}

void UIECGRecordingView::setBg5mmColor(const QColor& color)
{
    m_grid->setBg5mmColor(color);
}

void UIECGRecordingView::setBg5mmWidth(float width)
{
    m_grid->setBg5mmWidth(width);
}

void UIECGRecordingView::setBg1mmColor(const QColor& color)
{
    m_grid->setBg1mmColor(color);
}

void UIECGRecordingView::setBg1mmWidth(float width)
{
    m_grid->setBg1mmWidth(width);
}

void UIECGRecordingView::clickedLead(const QString& name)
{
    if (m_delegate)
        m_delegate->clickedLead(name);
}

void UIECGRecordingView::placeRow(int index, const QRectF& frame, const QStringList& leads)
{
    NSECGLinesView* row = m_rows[static_cast<size_t>(index)];
    row->setFrame(frame);
    row->setEcg_name_array(leads);
}

void UIECGRecordingView::relayout()
{
    const QSizeF size = this->size();
    m_laidOutSize = size;
    m_grid->setFrame(QRectF(QPointF(), size));
    switch (m_style) {
    case kStyle12x1:
        layout12x1(m_names);
        break;
    case kStyleLimb:
        layout12x1(leadNames({0, 1, 2, 3, 4, 5}));
        break;
    case kStyle6x2:
        layout6x2();
        break;
    case kStyle3x4:
        if (size.width() > size.height())
            layout3x4Landscape();
        else
            layout3x4Portrait();
        break;
    default:
        break;  // 4 and unknown layouts keep the rows where they are
    }
}

void UIECGRecordingView::layout12x1(const QStringList& leads)
{
    placeRow(0, QRectF(QPointF(), size()), leads);
    for (int i = 1; i < kRowCount; ++i)
        placeRow(i, QRectF(), {});
}

void UIECGRecordingView::layout6x2()
{
    const double w = width();
    const double h = height();
    const double gap = m_space6x2 * m_pixPerMm;
    const double c = static_cast<float>((w - gap) / 2);
    // Columns first so they stay above the long-lead row they overlap.
    placeRow(0, QRectF(0, 0, c, 7 * h / 8), leadNames({0, 1, 2, 3, 4, 5}));
    m_rows[0]->raise();
    placeRow(1, QRectF(c + gap, 0, c, 7 * h / 8), leadNames({6, 7, 8, 9, 10, 11}));
    m_rows[1]->raise();
    placeRow(2, QRectF(0, 3 * h / 4, w, h / 4), {m_longLead});
    placeRow(3, QRectF(), {});
    placeRow(4, QRectF(), {});
}

void UIECGRecordingView::layout3x4Landscape()
{
    const double w = width();
    const double h = height();
    const double gap = m_space3x4 * m_pixPerMm;
    const double label = m_standardStyle == kStandardAlways ? 0 : kColumnLabelMm * m_pixPerMm;
    const double c = static_cast<float>((w - 3 * gap - 3 * label) / 4);
    const double s = c + gap;
    placeRow(0, QRectF(0, 0, c, 4 * h / 5), leadNames({0, 1, 2}));
    m_rows[0]->raise();
    const std::array<QStringList, 3> columns{leadNames({3, 4, 5}), leadNames({6, 7, 8}), leadNames({9, 10, 11})};
    for (int i = 1; i <= 3; ++i) {
        placeRow(i, QRectF(i * s, 0, c + label, 4 * h / 5), columns[static_cast<size_t>(i - 1)]);
        m_rows[static_cast<size_t>(i)]->raise();
    }
    placeRow(4, QRectF(0, 3 * h / 5, w, 2 * h / 5), {m_longLead});
}

void UIECGRecordingView::layout3x4Portrait()
{
    const double w = width();
    const double h = height();
    const double c = static_cast<float>(w / 3);
    const std::array<QStringList, 3> columns{leadNames({0, 3, 6, 9}), leadNames({1, 4, 7, 10}),
                                             leadNames({2, 5, 8, 11})};
    for (int i = 0; i < 3; ++i) {
        placeRow(i, QRectF(i * c, 0, c, 5 * h / 6), columns[static_cast<size_t>(i)]);
        m_rows[static_cast<size_t>(i)]->raise();
    }
    placeRow(3, QRectF(), {});
    placeRow(4, QRectF(0, 2 * h / 3, w, h / 3), {m_longLead});
}

} // namespace corvana
