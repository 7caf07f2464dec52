/*
 * Shows one stage as a block whose texts, tooltips and left-over cover come from a single
 * StressTestLevel. setSLevel fills them in, and later frame changes arrive through frameChanged,
 * which refits the texts to the new width. Presses and double taps pass through pressAction and
 * jumpAction to handlers set by the owner; with no stage or no handler they do nothing.
 */
#include "app/monitor/UILevelCellView.h"

#include "app/monitor/ViewLook.h"
#include "app/records/StressTestLevel.h"

#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

namespace corvana {

UILevelCellView::UILevelCellView(const QRectF& frame, float scale, QWidget* parent)
    : StageBlockView(frame, scale, parent)
    , spaceView_(new QWidget(this))
{
    spaceView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setViewBackground(spaceView_, QColor::fromRgbF(0xf7 / 255.0f, 0xfa / 255.0f, 0xfc / 255.0f, 0.6f));
    spaceView_->setGeometry(0, 0, 0, height());
}

qreal UILevelCellView::leftOverCoverWidth(const StressTestLevel& stage, qreal blockWidth)
{
    if (stage.state() != StressTestLevel::kClosed || stage.duration_space() <= 0.0f)
        return 0.0;
    // Closed without having run, or with no length to divide by: the whole block counts as left
    // over.
    if (stage.duration_real() <= 0.0f || stage.duration() <= 0.0f)
        return blockWidth;
    // With 60 s left over of 180 s, a block 90 wide gets a cover of 90 * 60 / 180 = 30.
    return std::min(blockWidth, blockWidth * qreal(float(stage.duration_space() / stage.duration())));
}

void UILevelCellView::setSLevel(StressTestLevel* stage)
{
    sLevel_ = stage;
    const qreal cover = leftOverCoverWidth(*stage, width());
    spaceView_->setGeometry(int(width() - cover), 0, int(cover), height());
    setToolTip(stage->stringName() + u'\n' + stage->stringMETsVO2());
    nameLabel()->setToolTip(stage->stringName());
    nameLabel()->setText(firstFitting(nameLabel(), {stage->stringName(), stage->name(), stage->stringShortName()}));
    metLabel()->setToolTip(stage->stringMETsVO2());
    metLabel()->setText(firstFitting(metLabel(), {stage->stringMETsVO2(), metsOnlyText(stage->METs()),
                                                  stage->stringShortMETsVO2()}));
    update();
}

void UILevelCellView::setGradualBg(bool gradual)
{
    setGradualBgFlag(gradual);
    update();
}

void UILevelCellView::frameChanged()
{
    spaceView_->resize(spaceView_->width(), height());
    fitTexts();
}

// Texts only shrink on a narrower block; a new stage brings them back. Each line shrinks until it
// is painted whole: a cut line ran into the line below and lost its descenders.
void UILevelCellView::fitTexts()
{
    if (!sLevel_)
        return;
    const QString mets = metLabel()->text();
    if (!mets.isEmpty() && !textFitsLabel(metLabel(), mets))
        metLabel()->setText(firstFitting(metLabel(), {metsOnlyText(sLevel_->METs()), sLevel_->stringShortMETsVO2()}));
    const QString name = nameLabel()->text();
    if (!name.isEmpty() && !textFitsLabel(nameLabel(), name))
        nameLabel()->setText(firstFitting(nameLabel(), {afterFirstBlank(name), sLevel_->stringShortName()}));
}

void UILevelCellView::pressAction(qreal x)
{
    if (!handler_ || !sLevel_ || width() <= 0)
        return;
    // The width stands for the longer of planned and real length: a 180 s stage that ran 240 s,
    // tapped at half its width, reports second 120.
    const float seconds = std::max(sLevel_->duration(), sLevel_->duration_real());
    handler_(this, float(x * qreal(seconds) / width()));
}

void UILevelCellView::jumpAction()
{
    if (!jumpHandler_ || !sLevel_ || sLevel_->duration_real() >= 0.0f)
        return;
    if (sLevel_->canJumpToLevel() || sLevel_->isNextLevel())
        jumpHandler_(this);
}

void UILevelCellView::mousePressEvent(QMouseEvent* event)
{
    pressAction(event->position().x());
}

void UILevelCellView::mouseDoubleClickEvent(QMouseEvent*)
{
    // Qt sends the first press of a double tap to mousePressEvent, so pressAction has already run
    // when the jump is asked for.
    jumpAction();
}

std::optional<QPolygonF> UILevelCellView::profile() const
{
    // Stages that are neither pending nor running have no profile line.
    if (!sLevel_ || (sLevel_->state() != StressTestLevel::kPending && sLevel_->state() != StressTestLevel::kRunning))
        return std::nullopt;
    return profileLine(width(), height(), met1Pix(), sLevel_->fromMET(), sLevel_->METs(), sLevel_->targetDuration(),
                       sLevel_->duration());
}

QColor UILevelCellView::backgroundColor() const
{
    return sLevel_ ? sLevel_->bgColor() : QColor(Qt::white);
}

} // namespace corvana
