/*
 * Plays the frames of a sport picture in a loop above a bar. refreshImages loads the frames for
 * the bundle and device type, applyRunning starts the timer only when running is set and there is
 * more than one frame, and showNextFrame steps on at each tick. moveTo places the picture along
 * the bar.
 */
#include "app/monitor/UISportImageView.h"


#include <QDir>
#include <QIcon>
#include <QPixmap>
#include <QTimer>

#include <algorithm>

namespace corvana {

namespace {

constexpr int64_t kTreadmill = 1;

} // namespace

UISportImageView::UISportImageView(float scale, QWidget* parent)
    : QLabel(parent)
    , m_scale(scale)
    , m_timer(new QTimer(this))
{
    setScaledContents(true);
    setAttribute(Qt::WA_TranslucentBackground);
    // It stands over the load panel's stop and step buttons near the end of a test: taps go to them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_timer, &QTimer::timeout, this, &UISportImageView::showNextFrame);
    // Width 0 marks that no frame has loaded yet; refreshImages sizes the view at the first good
    // one and then leaves the size alone.
    resize(0, 0);
}

void UISportImageView::setMyBundle(const QString& bundle)
{
    m_myBundle = bundle;
    refreshImages();
}

void UISportImageView::setDeviceType(int64_t deviceType)
{
    if (deviceType == m_deviceType)
        return;
    m_deviceType = deviceType;
    refreshImages();
}

void UISportImageView::setRunning(bool running)
{
    m_running = running;
    applyRunning();
}

bool UISportImageView::animating() const
{
    return m_timer->isActive();
}

void UISportImageView::applyRunning()
{
    if (m_running && m_frames.size() > 1) {
        // The cycle time is shared out among the frames, so a full round lasts about as long
        // whatever their number.
        m_timer->start(kCycleMs / int(m_frames.size()));
        return;
    }
    m_timer->stop();
}

void UISportImageView::refreshImages()
{
    const QString folder = m_deviceType == kTreadmill ? QStringLiteral("SportTreadmill") : QStringLiteral("SportBike");
    const QDir dir(QStringLiteral(":/%1.bundle/%2").arg(m_myBundle, folder));
    QStringList names = dir.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Unsorted);
    // File names set the playing order and are compared as text: "10.svg" comes before "2.svg", so
    // numbers need leading zeros.
    std::sort(names.begin(), names.end());
    m_frames.clear();
    const QSize pixels(qRound(kFramePoints * m_scale), qRound(kFramePoints * m_scale));
    for (const QString& name : std::as_const(names)) {
        const QImage frame = QIcon(dir.filePath(name)).pixmap(pixels).toImage();
        if (frame.isNull())
            continue;
        if (width() == 0)
            resize(pixels);
        m_frames.append(frame);
    }
    m_frame = 0;
    setPixmap(m_frames.isEmpty() ? QPixmap() : QPixmap::fromImage(m_frames.first()));
    applyRunning();
}

void UISportImageView::showNextFrame()
{
    if (m_frames.isEmpty())
        return;
    m_frame = (m_frame + 1) % int(m_frames.size());
    setPixmap(QPixmap::fromImage(m_frames.at(m_frame)));
}

void UISportImageView::moveTo(float x)
{
    applyRunning();
    const QRect bar = m_barFrame ? *m_barFrame : (parentWidget() ? parentWidget()->rect() : QRect());
    // A view 80 wide at x 100 starts at 80; in a bar 150 wide it is pushed back to 70. The limit
    // of 0 comes last, so a view wider than the bar starts at its left edge.
    qreal left = x - width() / 4.0;
    if (left + width() > bar.width())
        left = bar.width() - width();
    left = std::max<qreal>(0, left);
    // The view stands on the bar's top edge; left counts from the bar's own left, hence the added
    // bar.x().
    setGeometry(bar.x() + qRound(left), bar.y() - height(), width(), height());
}

} // namespace corvana
