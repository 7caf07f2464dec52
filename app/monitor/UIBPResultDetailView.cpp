/*
 * Shows one blood-pressure result in a box with a pointed left side and lets the user remove it.
 * The owner fills it through setBp() and setBpView(), then calls showBox() and later
 * hiddenAfter(). A single timer holds the pending hide: showing the box or moving the pointer onto
 * it cancels the countdown, while leaving the box hides it at once. Removal goes through a
 * confirmation and is carried out by the bar's view, not here.
 */
#include "app/monitor/UIBPResultDetailView.h"

#include "app/monitor/UIBPResultView.h"
#include "app/records/BPResult.h"
#include "app/settings/BundlePicture.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/util/Tolvane.h"

#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace corvana {

UIBPResultDetailView::UIBPResultDetailView(const QSizeF& size, float scale, QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
    , bpLabel_(new QLabel(this))
    , hrLabel_(new QLabel(this))
    , deleteButton_(new QPushButton(this))
{
    resize(size.toSize());
    setAttribute(Qt::WA_TranslucentBackground);
    const QString look = QStringLiteral("color: #FFFFFF; background: transparent;");
    bpLabel_->setGeometry(QRectF(44 * scale, 40 * scale, 200 * scale, 40 * scale).toRect());
    hrLabel_->setGeometry(QRectF(44 * scale, 100 * scale, 300 * scale, 40 * scale).toRect());
    for (QLabel* label : {bpLabel_, hrLabel_}) {
        label->setFont(StandardFonts::medium(24 * scale));
        label->setStyleSheet(look);
    }
    // The button's right edge meets that of the painted body, 10 px inside the widget at scale 1.
    deleteButton_->setGeometry(QRectF(width() - 50 * scale, 10 * scale, 40 * scale, 40 * scale).toAlignedRect());
    deleteButton_->setFlat(true);
    deleteButton_->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    connect(deleteButton_, &QPushButton::clicked, this, &UIBPResultDetailView::deleteAction);
    // One hide for each start; a repeating timer would fire again after the box was next shown.
    hiddenTimer_.setSingleShot(true);
    connect(&hiddenTimer_, &QTimer::timeout, this, &UIBPResultDetailView::disAppearView);
    hide();
}

void UIBPResultDetailView::setMyBundle(const QString& bundle)
{
    // The picture is requested at the button's size, which the constructor has already set.
    const QSize size = deleteButton_->size();
    deleteButton_->setIcon(QIcon(QPixmap::fromImage(bundlePicture(bundle.toLatin1().constData(), "delete", size))));
    deleteButton_->setIconSize(size);
}

void UIBPResultDetailView::setBp(BPResult* result)
{
    // Without a result the previous texts stay as they are.
    if (!result)
        return;
    bpLabel_->setText(QString::asprintf("BP: %.0f/%.0f", double(result->systolic()), double(result->diastolic())));
    hrLabel_->setText(QString::asprintf("HR*BP: %.0f", double(result->heartRateSystotlic())));
}

void UIBPResultDetailView::showBox()
{
    // A countdown left from an earlier hiddenAfter() would otherwise close the box just after it
    // appears.
    hiddenTimer_.stop();
    show();
    // Puts the box above sibling widgets that overlap it.
    raise();
}

void UIBPResultDetailView::hiddenAfter(int millis)
{
    hiddenTimer_.start(millis);
}

void UIBPResultDetailView::disAppearView()
{
    hiddenTimer_.stop();
    hide();
}

void UIBPResultDetailView::deleteAction()
{
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Remove BP?"),
                                QStringLiteral("Do you want to remove this BP result ?"), QMessageBox::NoButton,
                                Tolvane::currentRootVC());
    // The dialog deletes itself when closed, and the guarded confirmation_ pointer then becomes
    // null.
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* remove = box->addButton(QStringLiteral("Remove"), QMessageBox::DestructiveRole);
    box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Passing this as context drops the connection if the detail view is destroyed while the
    // question is still open.
    connect(box, &QMessageBox::buttonClicked, this, [this, remove](QAbstractButton* button) {
        if (button != remove)
            return;
        // The box would otherwise keep offering a result that is gone.
        disAppearView();
        // The bar's view may have gone while the question was open; the guarded pointer is then
        // null and nothing is removed.
        if (bpView_)
            bpView_->removeThisBPResult();
    });
    confirmation_ = box;
    // open() returns at once, so the answer arrives through the connection above, which must be
    // made first.
    box->open();
}

void UIBPResultDetailView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    hiddenTimer_.stop();
}

void UIBPResultDetailView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // No delay here: the grace period of hiddenAfter() only serves to let the pointer travel from
    // the bar to the box.
    disAppearView();
}

void UIBPResultDetailView::paintEvent(QPaintEvent*)
{
    const qreal r = 10 * scale_;
    const qreal m = 20 * scale_;
    const qreal w = width();
    const qreal h = height();
    QPainterPath box;
    // The outline starts at the tip, halfway down the left side. At scale 1 the tip is at x 10 and
    // the body begins at x 30, where the pointer's base spans 20 px above and below the middle.
    // The four corners are cut by 10 px diagonals.
    box.moveTo(r, h / 2);
    for (const QPointF& p : {QPointF(r + m, h / 2 - m), QPointF(r + m, 2 * r), QPointF(2 * r + m, r), QPointF(w - 2 * r, r),
                             QPointF(w - r, 2 * r), QPointF(w - r, h - 2 * r), QPointF(w - 2 * r, h - r),
                             QPointF(2 * r + m, h - r), QPointF(r + m, h - 2 * r), QPointF(r + m, h / 2 + m)})
        box.lineTo(p);
    box.closeSubpath();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(box, Tolvane::colorFromHEXString(QStringLiteral("5d79b7")));
}

} // namespace corvana
