/*
 * Draws a double-headed arrow over a given span and writes the span's length in milliseconds into
 * a separate label. setSpan sizes the arrow, renews the text and centres the label on it; a place
 * given with moveName therefore lasts only until the next setSpan. The label is a sibling of the
 * arrow, not its child, so showing and hiding must treat both.
 */
#include "app/resting/UIStaticAnalisysValueView.h"

#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/util/Tolvane.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace corvana {

UIStaticAnalisysValueView::UIStaticAnalisysValueView(const QString& name, float msPerPix, float y, float scale,
                                                     QWidget* parent)
    : QWidget(parent), name_(name), msPerPix_(msPerPix), scale_(scale), y_(y), nameLabel_(new QLabel(parent))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    nameLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    nameLabel_->setAlignment(Qt::AlignCenter);
    nameLabel_->setFont(StandardFonts::medium(30 * scale));
    nameLabel_->setStyleSheet(QStringLiteral("color: rgb(20, 23, 26); background: transparent;"));
    setSpan(0, 0);
}

// The length is the width times msPerPix, rounded to whole milliseconds: 90 points at 1.12 ms each
// read 101.
void UIStaticAnalisysValueView::setSpan(double x, double width)
{
    setGeometry(QRectF(x, y_, width, 40 * scale_).toRect());
    nameLabel_->setText(QStringLiteral("%1 %2").arg(name_).arg(msPerPix_ * width, 0, 'f', 0));
    // The label is as large as its text, so that neighbouring labels keep apart.
    const QFontMetrics metrics(nameLabel_->font());
    const double labelWidth = metrics.horizontalAdvance(nameLabel_->text()) + 10 * scale_;
    const double labelHeight = std::max<double>(36 * scale_, metrics.height());
    nameLabel_->setGeometry(QRectF(x + (width - labelWidth) / 2, y_ - 5 * scale_, labelWidth, labelHeight).toRect());
    update();
}

void UIStaticAnalisysValueView::setShown(bool shown)
{
    setVisible(shown);
    nameLabel_->setVisible(shown);
}

QString UIStaticAnalisysValueView::text() const
{
    return nameLabel_->text();
}

QRect UIStaticAnalisysValueView::nameRect() const
{
    return nameLabel_->geometry();
}

void UIStaticAnalisysValueView::moveName(const QPoint& topLeft)
{
    nameLabel_->move(topLeft);
}

// The outline runs from the left tip along the upper side to the right tip and back along the
// lower side. At scale 1 and height 40 the tips are at y 30, the heads reach from 20 to 40 and the
// shaft from 29 to 31.
void UIStaticAnalisysValueView::paintEvent(QPaintEvent*)
{
    const double w = width();
    const double h = height();
    const double s = scale_;
    QPainterPath arrow;
    arrow.moveTo(0, h - 10 * s);
    arrow.lineTo(10 * s, h - 20 * s);
    arrow.lineTo(10 * s, h - 11 * s);
    arrow.lineTo(w - 10 * s, h - 11 * s);
    arrow.lineTo(w - 10 * s, h - 20 * s);
    arrow.lineTo(w, h - 10 * s);
    arrow.lineTo(w - 10 * s, h);
    arrow.lineTo(w - 10 * s, h - 9 * s);
    arrow.lineTo(10 * s, h - 9 * s);
    arrow.lineTo(10 * s, h);
    arrow.closeSubpath();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(arrow, Tolvane::colorFromHEXString(QStringLiteral("4b83e6")));
}

} // namespace corvana
