#pragma once

#include "ecgtools/controls/NSItemObject.h"

#include <QImage>
#include <QRectF>
#include <QWidget>

#include <functional>

namespace corvana {

class UIReportPagePreview;
class UIStandardPageControlView;
class UIStandardSelectButton;

// One page kind on screen: a zoomable page and, where the kind has several pages, a pull-down
// of its entries at the top right or a page control at the bottom right. The image of an
// entry or page comes from the page kind's builder, only while the pane is shown: a page is
// tens of megabytes, and a hidden pane lets go of its own. Main thread.
class UIReportPreviewPane : public QWidget
{
public:
    using Source = std::function<QImage(int entry)>;

    UIReportPreviewPane(const QRectF& frame, float scale, QWidget* parent = nullptr);

    // A pull-down of `width` design units; choosing an entry shows the source's image of
    // its number.
    void useSelector(qreal width);
    // A page control for pages 1 to `pages`.
    void usePageControl(int pages);
    void setSource(Source source) { source_ = std::move(source); }
    // Told of every entry chosen, shown or not.
    void onEntryChosen(std::function<void(int entry)> chosen) { chosen_ = std::move(chosen); }
    // Offers the entries and shows the one whose number is `shown`, else the first; an empty
    // list leaves an empty pull-down.
    void setEntries(const NSItemObjects& items, int shown = -1);
    // Chooses the entry; its page is made now when the pane is shown, else when it is.
    void showEntry(int entry);
    int currentEntry() const { return entry_; }
    // Fits the page to the viewer again (the viewer may have changed size while hidden).
    void refit();

    UIReportPagePreview* preview() const { return preview_; }
    UIStandardSelectButton* selector() const { return selector_; }
    UIStandardPageControlView* pageControl() const { return pageControl_; }

    // Shown: the chosen entry's page is made; hidden: the page is let go.
    void setVisible(bool visible) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void makePage();
    void layOutPreview();

    float scale_;
    Source source_;
    std::function<void(int)> chosen_;
    int entry_ = 0;
    bool made_ = false;
    UIReportPagePreview* preview_ = nullptr;
    UIStandardSelectButton* selector_ = nullptr;
    UIStandardPageControlView* pageControl_ = nullptr;
};

} // namespace corvana
