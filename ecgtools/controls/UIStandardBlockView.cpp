#include "ecgtools/controls/UIStandardBlockView.h"

#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardFramedView.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/StandardPalette.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QResizeEvent>

namespace corvana {

namespace {

constexpr qreal kTextSize = 34;
constexpr qreal kFrameLeft = 28;
constexpr qreal kFrameTop = 75;
constexpr qreal kFrameBottomGap = 45; // 120 less the top
constexpr qreal kCornerRadius = 10;
constexpr qreal kBorderWidth = 3;
constexpr qreal kNameLeft = 48;
constexpr qreal kNameTop = 50;
constexpr qreal kNameHeight = 42;
constexpr qreal kUnnamedWidth = 10;
constexpr qreal kNamePadding = 20;

} // namespace

UIStandardBlockView::UIStandardBlockView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , m_screenRatio(scale)
{
    setGeometry(widgetRect(frame));
    m_blockView = new StandardFramedView(this);
    m_blockView->setGeometry(blockFrame().toAlignedRect());
    m_blockView->setCornerRadius(kCornerRadius * scale);
    m_blockView->setBorder(palette::hex(palette::kBlockBorder), kBorderWidth * scale);

    m_nameLabel = new QLabel(this);
    m_nameLabel->setGeometry(widgetRect(QRectF(kNameLeft * scale, kNameTop * scale, kUnnamedWidth, kNameHeight * scale)));
    m_nameLabel->setAlignment(Qt::AlignCenter);
    m_nameLabel->setFont(StandardFonts::regular(kTextSize * scale));
    m_nameLabel->setAutoFillBackground(true);
    QPalette p = m_nameLabel->palette();
    p.setColor(QPalette::Window, Qt::white);
    m_nameLabel->setPalette(p);
    palette::setTextColor(m_nameLabel, palette::hex(palette::kControlText));
}

QRectF UIStandardBlockView::blockFrame() const
{
    const qreal s = m_screenRatio;
    return QRectF(kFrameLeft * s, kFrameTop * s, width() - 2 * kFrameLeft * s,
                  height() - (kFrameTop + kFrameBottomGap) * s);
}

void UIStandardBlockView::setBlockName(const QString& name)
{
    m_blockName = name;
    m_nameLabel->setText(name);
    const qreal tw = QFontMetricsF(m_nameLabel->font()).horizontalAdvance(name);
    const QRect old = m_nameLabel->geometry();
    m_nameLabel->setGeometry(
        QRectF(old.x(), old.y(), tw + kNamePadding * m_screenRatio, old.height()).toAlignedRect());
}

void UIStandardBlockView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_blockView->setGeometry(blockFrame().toAlignedRect());
}

} // namespace corvana
