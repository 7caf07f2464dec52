#pragma once

#include <QImage>
#include <QScrollArea>

class QLabel;

namespace corvana {

// The zoomable preview of one page bitmap that the trends, cycles, disclosure, stage and event
// pages show in the report window: at the smallest zoom the page fits the viewer's width (a page
// wider than high fits it whole) and can be enlarged up to three times.
class UIReportPagePreview : public QScrollArea
{
public:
    static constexpr qreal kMaximumZoom = 3.0;

    explicit UIReportPagePreview(QWidget* parent = nullptr);

    // Shows the page fitted; a null image leaves the previous page on screen.
    void setImage(const QImage& page);
    // Lets go of the page and its picture.
    void clear();
    const QImage& image() const { return page_; }

    qreal zoom() const { return zoom_; }
    qreal minimumZoom() const;
    // Clamped to the minimum and maximum zoom.
    void setZoom(qreal zoom);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void showAtZoom();

    QLabel* content_ = nullptr;
    QImage page_;
    qreal zoom_ = 1.0;
};

} // namespace corvana
