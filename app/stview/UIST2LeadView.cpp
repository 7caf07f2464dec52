/*
 * Builds and paints the ST strip of one lead: a child widget shows the curve, while this widget
 * itself draws the grid, the minute lines and the zero line behind it. Levels come in as µV, are
 * converted to mV and stored per lead, and the current lead's series is then handed to the plot,
 * so switching leads is just another hand-over. The line functions take their horizontal start
 * from the stored offsets and their vertical extent from the plot's geometry, which keeps lines
 * and curve aligned.
 */
#include "app/stview/UIST2LeadView.h"

#include "app/stview/STColorScale.h"
#include "app/stview/STStripScale.h"
#include "app/stview/STViewLog.h"
#include "app/stview/UIST2ImageView.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/StandardPalette.h"
#include "ecgtools/controls/StandardTextLabel.h"
#include "ecgtools/util/Tolvane.h"

#include <QLabel>
#include <QPainter>

namespace corvana {

namespace {

constexpr const char* kWho = "UIST2LeadView";
constexpr float kPlotHeight = 132;
constexpr int kGridRows = 5;
constexpr float kSecondsPerMinute = 60;

} // namespace

UIST2LeadView::UIST2LeadView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
    , topSpace_(26 * scale)
    , stValuesArray_(STLists::kLeads)
    , pretestSTsArray_(STLists::kLeads)
{
    setGeometry(widgetRect(frame));
    paintBackground(this);
    const float w = float(frame.width());
    // The same image fills the plot and the narrow unit strip, so a given height has the same
    // colour in both.
    const QImage colourScale = STColorScale::image(1, 256);
    mainSTView_ = new UIST2ImageView(QRectF(0, topSpace_ + 1 * scale, w, kPlotHeight * scale), this);
    mainSTView_->setImage(colourScale);
    nameLabel_ = makeStandardTextLabel(this, QRectF(68 * scale, 16 * scale, 200, 36 * scale), "294559", {},
                                       Qt::AlignLeft | Qt::AlignVCenter, StandardFonts::semiBold(30 * scale));
    unitLabel_ = makeStandardTextLabel(this, QRectF(0, 1 * scale, 50 * scale, 20 * scale), "606972", {},
                                       Qt::AlignCenter, StandardFonts::regular(16 * scale));
    unitImageView_ = new QLabel(this);
    unitImageView_->setGeometry(widgetRect(QRectF(0, topSpace_, 6 * scale, kPlotHeight * scale)));
    unitImageView_->setScaledContents(true);
    unitImageView_->setPixmap(QPixmap::fromImage(colourScale));
    // These two calls come last: setCurrentLead writes to the name label and the plot, and
    // reloadUnitSettings needs the unit label and the plot's geometry.
    setCurrentLead(kOpeningLead);
    reloadUnitSettings();
}

void UIST2LeadView::setZeroSTstart(float zeroSTstart)
{
    zeroSTstart_ = zeroSTstart;
    // The right edge of the plot stays at the widget's right edge: with a width of 800 and a start
    // of 40 the plot becomes 760 wide. The unit strip is moved so that it ends where the plot
    // begins.
    mainSTView_->setGeometry(qRound(zeroSTstart), mainSTView_->y(), qRound(float(width()) - zeroSTstart),
                             mainSTView_->height());
    unitImageView_->move(qRound(zeroSTstart - float(unitImageView_->width())), unitImageView_->y());
    STStripScale::place(labelsArray_, zeroSTstart, 12 * scale_);
    update();
}

void UIST2LeadView::setZeroRunningStart(float zeroRunningStart)
{
    zeroRunningStart_ = zeroRunningStart;
    mainSTView_->setZeroRunningStart(zeroRunningStart);
    update();
}

void UIST2LeadView::setWidthPerSecond(float widthPerSecond)
{
    widthPerSecond_ = widthPerSecond;
    mainSTView_->setWidthPerSecond(widthPerSecond);
}

void UIST2LeadView::reloadUnitSettings()
{
    STStripScale::reload(this, labelsArray_, unitLabel_, mainSTView_->geometry(), true, scale_);
}

void UIST2LeadView::appendSTData(const STLevels& levels)
{
    // Each lead's series grows by one value, 150 µV being stored as 0.15. If the check returns an
    // empty list, the loop does not run and the series stay as they were.
    const STLevels checked = STLists::twelveOrNone(levels, kWho);
    for (int lead = 0; lead < checked.size(); ++lead)
        stValuesArray_[lead].append(float(checked[lead]) / 1000.0f);
    mainSTView_->setStsArray(stValuesArray_[currentLead_]);
}

QList<QList<float>> UIST2LeadView::inMillivolts(const QList<QList<float>>& series)
{
    // The twelve empty series exist before the input is checked, so a refused input still yields a
    // list that currentLead_ can index.
    QList<QList<float>> converted(STLists::kLeads);
    const QList<QList<float>> checked = STLists::twelveOrNone(series, kWho);
    for (int lead = 0; lead < checked.size(); ++lead) {
        for (float uv : checked[lead])
            converted[lead].append(uv / 1000.0f);
    }
    return converted;
}

void UIST2LeadView::showExistSTResult(const QList<QList<float>>& series)
{
    // Replaces the values collected so far; later calls of appendSTData continue behind this
    // series.
    stValuesArray_ = inMillivolts(series);
    showCurrentLead();
}

void UIST2LeadView::showPretestSTResult(const QList<QList<float>>& series)
{
    pretestSTsArray_ = inMillivolts(series);
    showCurrentLead();
}

void UIST2LeadView::setCurrentLead(int64_t lead)
{
    // currentLead_ later indexes both lists of series without a further check, so any other number
    // is refused here and the former lead stays on show.
    if (!STLists::isLead(lead)) {
        qCWarning(lcSTView, "UIST2LeadView: lead %lld is no single lead.", static_cast<long long>(lead));
        return;
    }
    currentLead_ = lead;
    nameLabel_->setText(QStringLiteral("ST (%1)").arg(Tolvane::leadName(lead)));
    showCurrentLead();
}

void UIST2LeadView::showCurrentLead()
{
    mainSTView_->setStsArray(stValuesArray_[currentLead_]);
    mainSTView_->setPretestSTsArray(pretestSTsArray_[currentLead_]);
}

QLineF UIST2LeadView::zeroLine() const
{
    const QRect plot = mainSTView_->geometry();
    // Dividing by 2.0 keeps the half pixel of an odd height: a plot 133 high at y 27 has its zero
    // line at 93.5.
    const qreal y = plot.y() + plot.height() / 2.0;
    return QLineF(zeroSTstart_, y, width(), y);
}

QList<QLineF> UIST2LeadView::gridLines() const
{
    const QRect plot = mainSTView_->geometry();
    // The 2 * scale_ taken off keeps the last line just inside the plot. At scale 1, a plot 132
    // high at y 27 gives a step of 26 and six lines, from 27 to 157, with the bottom edge at 159.
    // The test for step > 0 ends the loop at once for a plot too low to divide.
    const float step = (float(plot.height()) - 2 * scale_) / kGridRows;
    QList<QLineF> lines;
    for (float y = float(plot.y()); step > 0 && y <= float(plot.y() + plot.height()); y += step)
        lines.append(QLineF(zeroSTstart_, y, width(), y));
    return lines;
}

QList<QLineF> UIST2LeadView::minuteLines() const
{
    QList<QLineF> lines;
    // Without a positive width the step below would be zero or negative and the loop would not
    // move towards its end.
    if (widthPerSecond_ <= 0)
        return lines;
    const QRect plot = mainSTView_->geometry();
    const float minute = kSecondsPerMinute * widthPerSecond_;
    // The first line marks the start of exercise itself. With a strip start of 40, a running start
    // of 100 and 0.5 pixels per second, the lines stand at 140, 170, 200 and so on.
    for (float x = zeroSTstart_ + zeroRunningStart_; x <= float(width()); x += minute)
        lines.append(QLineF(x, plot.y(), x, plot.y() + plot.height()));
    return lines;
}

void UIST2LeadView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor gridColor = palette::hex("cfe3e3");
    QPen dashed(gridColor, 1 * scale_);
    // Qt counts dash lengths in pen widths, so dashes and gaps grow with scale_ along with the
    // line.
    dashed.setDashPattern({8.0, 5.0});
    painter.setPen(dashed);
    for (const QLineF& line : gridLines() + minuteLines())
        painter.drawLine(line);
    // The zero line is drawn last, solid and twice as wide, so that it covers the grid where they
    // meet.
    painter.setPen(QPen(gridColor, 2 * scale_));
    painter.drawLine(zeroLine());
}

void UIST2LeadView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    update();
}

} // namespace corvana
