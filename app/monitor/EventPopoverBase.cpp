#include "app/monitor/EventPopoverBase.h"

#include "app/monitor/EventPagePrinter.h"
#include "app/monitor/EventRecord.h"
#include "app/monitor/ProgressBarHost.h"
#include "app/monitor/ProgressLog.h"
#include "app/monitor/UIMainProgressView.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/report/PelkPoster.h"
#include "app/settings/BundlePicture.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/util/Tolvane.h"

#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QMouseEvent>
#include <QPushButton>
#include <QCoreApplication>
#include <QTimer>

namespace corvana {

namespace {

constexpr qreal kPrintButton = 60;
constexpr qreal kPrintButtonInset = 75;
constexpr qreal kPrintButtonTop = 15;

QString colourSheet(const char* colour)
{
    return QStringLiteral("color: #%1; background: transparent;").arg(QLatin1String(colour));
}

} // namespace

EventPopoverBase::EventPopoverBase(ProgressMarker* marker, const Actions& actions, const QSizeF& designSize,
                                   float scale)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
    , held_(std::make_shared<Held>(Held{marker->kind(), marker->record(), marker, marker->parentWidget()}))
    , actions_(actions)
    , scale_(scale)
    , printButton_(new QPushButton(this))
    , deleteButton_(new QPushButton(QStringLiteral("Delete"), this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    resize((designSize * scale).toSize());
    const qreal side = kPrintButton * scale;
    printButton_->setGeometry(QRectF(width() - kPrintButtonInset * scale, kPrintButtonTop * scale, side, side).toRect());
    printButton_->setCheckable(true);
    printButton_->setChecked(true);
    printButton_->setFlat(true);
    printButton_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    printButton_->setIconSize(QSize(int(side), int(side)));
    // Not a switch: a click prints and the button stays selected.
    connect(printButton_, &QPushButton::clicked, this, [this] {
        printButton_->setChecked(true);
        printButtonAction();
    });
    deleteButton_->setFont(StandardFonts::medium(30 * scale));
    connect(deleteButton_, &QPushButton::clicked, this, &EventPopoverBase::deleteAction);
    // The bar goes with its test's screen, and its records may go with it: the pop-over lets go
    // of the event and closes.
    if (QWidget* bar = held_->bar)
        connect(bar, &QObject::destroyed, this, [this] {
            held_->record = nullptr;
            close();
        });
}

QLabel* EventPopoverBase::addLabel(const QRectF& designRect, const QFont& font, const char* colour,
                                   const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setGeometry(QRectF(designRect.topLeft() * scale_, designRect.size() * scale_).toRect());
    label->setFont(font);
    label->setStyleSheet(colourSheet(colour));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

void EventPopoverBase::placeDeleteButton(const QRectF& designRect, float cornerRadius)
{
    const QRectF frame(designRect.topLeft() * scale_, designRect.size() * scale_);
    deleteButton_->setGeometry(frame.toAlignedRect());
    deleteButton_->setStyleSheet(QStringLiteral("QPushButton { background: white; color: #294559; border: %1px solid "
                                                "#dde0e2; border-radius: %2px; }")
                                     .arg(qMax(1, int(scale_)))
                                     .arg(int(cornerRadius * scale_)));
}

ProgressMarker* EventPopoverBase::marker() const
{
    return held_->marker();
}

ProgressMarker* EventPopoverBase::Held::marker() const
{
    if (opener)
        return opener;
    const auto* progress = qobject_cast<UIMainProgressView*>(bar.data());
    if (!progress)
        return nullptr;
    QList<ProgressMarker*> drawn = progress->markers(kind);
    if (progress->maxHREventView())
        drawn.append(progress->maxHREventView());
    for (ProgressMarker* shown : drawn) {
        if (shown->kind() == kind && shown->record() == record)
            return shown;
    }
    return nullptr;
}

void EventPopoverBase::Held::remove()
{
    if (removed)
        return;
    removed = true;
    if (ProgressMarker* shown = marker())
        shown->remove();
    else
        qCWarning(lcProgress) << "No marker shows the event any more; it was not removed.";
}

void EventPopoverBase::setMyBundle(const QString& bundle)
{
    const QByteArray name = bundle.toLatin1();
    const QSize size = printButton_->iconSize();
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(bundlePicture(name.constData(), "print_disable", size)), QIcon::Normal,
                   QIcon::Off);
    icon.addPixmap(QPixmap::fromImage(bundlePicture(name.constData(), "print_enable", size)), QIcon::Normal,
                   QIcon::On);
    printButton_->setIcon(icon);
}

void EventPopoverBase::setFromViewRect(const QRect& rect)
{
    fromViewRect_ = rect;
    move(rect.center().x() - width() / 2, rect.bottom() + 1);
}

void EventPopoverBase::deleteAction()
{
    auto* box = new QMessageBox(QMessageBox::Warning, QString::fromLatin1(actions_.alertTitle),
                                QString::fromLatin1(actions_.alertMessage), QMessageBox::NoButton, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* remove = box->addButton(QStringLiteral("Remove"), QMessageBox::DestructiveRole);
    box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    connect(box, &QMessageBox::buttonClicked, this, [this, remove](QAbstractButton* button) {
        if (button == remove)
            removeConfirmed();
    });
    confirmation_ = box;
    box->open();
}

void EventPopoverBase::removeConfirmed()
{
    closeThen([held = held_] { held->remove(); });
}

void EventPopoverBase::closeThen(std::function<void()> then)
{
    close();
    QTimer::singleShot(0, qApp, std::move(then));
}

void EventPopoverBase::closeThenOnMarker(std::function<void(ProgressMarker*)> then)
{
    closeThen([held = held_, then = std::move(then)] { then(held->marker()); });
}

void EventPopoverBase::printButtonAction()
{
    StressTest* test = EventRecord::testOf(kind(), record());
    if (!test) {
        qCInfo(lcProgress) << "No Test for continue.";
        return;
    }
    auto* bar = qobject_cast<UIMainProgressView*>(held_->bar.data());
    // A finished test under review reads its exercise files; a running one its working files.
    const bool reviewing = bar && bar->hostState() == ProgressBarHost::kReviewState;
    const int type = reviewing ? NSStressTestDataManager::kRunning : NSStressTestDataManager::kWorking;
    NSStressTestDataManager& files = bar ? bar->recordings() : NSStressTestDataManager::shared();
    willPrint();
    const QImage page = EventPagePrinter::page(*test, files, type, *record());
    if (page.isNull()) {
        const QString failure = QString::fromLatin1(actions_.failureText);
        qCWarning(lcProgress).noquote() << failure;
        Tolvane::alertWith(failure);
        return;
    }
    const QString name = QString::fromLatin1(actions_.fileName);
    const QString job = QString::fromLatin1(actions_.jobName);
    closeThen([page, name, job] { PelkPoster::shared().postImage(page, name, job); });
}

void EventPopoverBase::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    qApp->installEventFilter(this);
}

void EventPopoverBase::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}

// A pop-up window would close under its own delete question; this closes only at a press on a
// screen window.
bool EventPopoverBase::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* window = widget ? widget->window() : nullptr;
        if (window && window != this && window->windowType() == Qt::Window)
            close();
    }
    return QWidget::eventFilter(watched, event);
}

void EventPopoverBase::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Tolvane::colorFromHEXString(QStringLiteral("dde0e2")));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace corvana
