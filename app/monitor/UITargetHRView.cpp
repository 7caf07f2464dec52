#include "app/monitor/UITargetHRView.h"

#include "app/monitor/ViewLook.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardTextLabel.h"

#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace corvana {

UITargetHRView::UITargetHRView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , m_scale(scale)
{
    setGeometry(frame.toRect());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_iView = new QLabel(this);
    m_iView->setGeometry(QRectF(20 * scale, 0, 14 * scale, 14 * scale).toRect());
    m_iView->setScaledContents(true);
    const qreal right = m_iView->geometry().right() + 1;
    m_nameLabel = label(right + 10 * scale, 100 * scale, QStringLiteral("Target"), StandardFonts::regular(30 * scale));
    m_valueLabel = label(m_nameLabel->geometry().right() + 1 + 5 * scale, 60 * scale, QStringLiteral("--"),
                         StandardFonts::semiBold(30 * scale));
    m_unitLabel = label(m_valueLabel->geometry().right() + 1 + 5 * scale, 60 * scale, QStringLiteral("bpm"),
                        StandardFonts::regular(30 * scale));
    growToTheRow();
}

QLabel* UITargetHRView::label(qreal x, qreal width, const QString& text, const QFont& font)
{
    // The font's hinting makes small sizes wider than their share of the design width: "bpm"
    // overran its box and so ran into the axis labels beside the bar.
    const QRect painted = QFontMetrics(font).boundingRect(QRect(), Qt::TextSingleLine, text);
    const qreal fitted = std::max(width, qreal(painted.width()));
    QLabel* made =
        makeStandardTextLabel(this, QRectF(x, 0, fitted, 34 * m_scale), "606972", text, Qt::AlignCenter, font);
    // Likewise its line is taller than the design's 34: the box grows so no descender is cut.
    made->resize(made->width(), std::max(made->height(), lineHeight(made)));
    return made;
}

// A row grown past the design frame would be cut off: the mark widens leftwards, keeping its
// right end, and grows to the row's height.
void UITargetHRView::growToTheRow()
{
    const QRect row = childrenRect();
    const int grownWidth = std::max(width(), row.right() + 1);
    const int grownHeight = std::max(height(), row.bottom() + 1);
    setGeometry(x() + width() - grownWidth, y(), grownWidth, grownHeight);
}

void UITargetHRView::setMyBundle(const QString& bundle)
{
    m_myBundle = bundle;
    m_iView->setPixmap(QIcon(QStringLiteral(":/%1.bundle/location.svg").arg(bundle)).pixmap(m_iView->size()));
    // Called right after the bar makes the mark at y 0, this centres the row in the mark.
    const int centreY = y() + height() / 2;
    for (QWidget* view : {static_cast<QWidget*>(m_iView), static_cast<QWidget*>(m_nameLabel),
                          static_cast<QWidget*>(m_valueLabel), static_cast<QWidget*>(m_unitLabel)})
        view->move(view->x(), centreY - view->height() / 2);
}

void UITargetHRView::setTargetHR(float bpm)
{
    m_targetHR = bpm;
    if (!std::isfinite(bpm)) {
        m_valueLabel->setText(QStringLiteral("--"));
        return;
    }
    m_valueLabel->setText(QString::number(bpm, 'f', 0));
    const int parentHeight = parentWidget() ? parentWidget()->height() : 0;
    const qreal centreY = parentHeight - double(bpm) * m_HR1Pix;
    move(x(), qRound(centreY - height() / 2.0));
}

} // namespace corvana
