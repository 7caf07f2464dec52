/*
 * Turns the recorded phases of a stress test into ECG page images. setTest() comes first: it lists
 * the phases and picks the one to preview, and without a test and its files contentFor() gives a
 * null image. Both the preview and the paper pages get their drawing from contentFor(); they
 * differ in the size they ask for, and paper pages are then composed onto a base sheet. The static
 * pages() runs this path for a whole test with a view of its own.
 */
#include "app/report/UIReportECGView.h"

#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/report/NSMarkerReport.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/StressTestPages.h"
#include "app/report/RecordingPhaseReadings.h"
#include "app/report/ReportRecordLists.h"
#include "app/report/UIReportBaseObject.h"

#include <QPainter>

namespace corvana {

UIReportECGView::UIReportECGView(const PrintPageSettings& settings)
    : settings_(settings)
{
}

QList<StoredObject*> UIReportECGView::levels(const StressTest& test)
{
    return ReportRecordLists::phases(test, {test.staticECG(), test.warmup(), test.deepbreathing()});
}

void UIReportECGView::setTest(StressTest* test, NSStressTestDataManager* files)
{
    test_ = test;
    files_ = files;
    levels_ = test ? levels(*test) : QList<StoredObject*>();
    items_.clear();
    // Each item carries its index in levels_ as its value, the same index changePreviewReportTo()
    // takes. Every phase must be a StaticLevel or a StressTestLevel, as `stage` is used whenever
    // the first cast fails.
    for (qsizetype i = 0; i < levels_.size(); ++i) {
        const auto* level = dynamic_cast<const StaticLevel*>(levels_[i]);
        const auto* stage = dynamic_cast<const StressTestLevel*>(levels_[i]);
        items_.append(NSItemObject(level ? level->posture() : stage->name(), float(i)));
    }
    currentLevel_ = test ? test->staticECG() : nullptr;
}

bool UIReportECGView::changePreviewReportTo(int index)
{
    // A rejected index leaves the previous phase current; with 3 phases, 0 to 2 are accepted.
    if (index < 0 || index >= levels_.size())
        return false;
    currentLevel_ = levels_[index];
    return true;
}

QImage UIReportECGView::contentFor(const StoredObject* level, const QSizeF& size) const
{
    if (!test_ || !files_)
        return {};
    const NSMarkerReport renderer = NSMarkerReport::forReportPages(settings_);
    const StressTestPages pages(*test_, *files_, renderer);
    const int64_t style = settings_.layout;
    if (const auto* stage = dynamic_cast<const StressTestLevel*>(level))
        return stage->duration_real() > 0 ? pages.buildLevelReportSize(*stage, size, style) : QImage();
    const auto* pretest = dynamic_cast<const StaticLevel*>(level);
    if (!pretest)
        return {};
    QImage page;
    // Warm-up and deep breathing are told apart by object identity and drawn at duration() - 1, so
    // a duration of 10 asks for position 9.
    if (pretest == test_->warmup())
        page = pages.buildReportImageAt(pretest->duration() - 1, style, NSStressTestDataManager::kWarmUp, size);
    else if (pretest == test_->deepbreathing())
        page = pages.buildReportImageAt(pretest->duration() - 1, style, NSStressTestDataManager::kDeepBreathing, size);
    else
        page = pretest->buildStaticECGLevelReportSize(size, style, renderer);
    // QPainter cannot paint on a null image, so this return must stay ahead of the caption.
    if (page.isNull())
        return page;
    // The phase's caption block goes over the top of its page.
    const RecordingPhaseReadings readings(*files_);
    const QImage caption = pretest->buildTextImageForxSpeed(readings, renderer);
    QPainter painter(&page);
    painter.drawImage(QPointF(0, 0), caption);
    painter.end();
    PageText::carry(page, caption, QRectF(QPointF(0, 0), caption.size()));
    return page;
}

QImage UIReportECGView::previewImage() const
{
    const QSizeF page = UIReportBaseObject::pageSize(settings_.paperMm);
    return contentFor(currentLevel_, QSizeF(page.width(), page.height() - 450));
}

bool UIReportECGView::hasPaper(const StoredObject* level)
{
    const auto* stage = dynamic_cast<const StressTestLevel*>(level);
    // Only a stage without duration has no paper, matching the check in contentFor().
    return !stage || stage->duration_real() > 0;
}

QImage UIReportECGView::buildPaperFor(const StoredObject* level, const QImage& base, int number, int total) const
{
    if (!hasPaper(level))
        return {};
    const QImage content = contentFor(level, UIReportBaseObject::ecgContentSize(base.size()));
    return UIReportBaseObject::composePage(base, content, number, total);
}

QList<QImage> UIReportECGView::pages(StressTest& test, NSStressTestDataManager& files, int firstNumber, int total)
{
    UIReportECGView view;
    view.setTest(&test, &files);
    const QImage base = UIReportBaseObject::buildBaseImageWithStress(test);
    QList<QImage> images;
    // The list holds one entry per phase, null images included, and its size before the append
    // sets the number: firstNumber 5 gives 5, 6, 7. With 0, every page gets 0.
    for (const StoredObject* level : view.levels_)
        images.append(view.buildPaperFor(level, base, firstNumber > 0 ? firstNumber + int(images.size()) : 0, total));
    return images;
}

} // namespace corvana
