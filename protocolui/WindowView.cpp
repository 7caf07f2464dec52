#include "protocolui/WindowView.h"

#include "ecgtools/controls/StandardStateButton.h"
#include "protocolui/EditorStyle.h"

#include <QLabel>

namespace corvana {

namespace {

// The buttons' distance from the right and bottom edges and between each other; a fixed
// margin, whatever buttonsSpcae says.
constexpr qreal kMargin = 30;

} // namespace

WindowView::WindowView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
    , m_titleView(new QWidget(this))
    , m_titleLab(new QLabel(this))
    , m_cancelBtn(new StandardStateButton(QRectF(), this))
    , m_confirmBtn(new StandardStateButton(QRectF(), this))
{
    setGeometry(frame);
    for (QWidget* part : {m_titleView, static_cast<QWidget*>(m_titleLab), static_cast<QWidget*>(m_cancelBtn),
                          static_cast<QWidget*>(m_confirmBtn)})
        part->hide();
}

std::pair<QRectF, QRectF> WindowView::buttonFrames(const QSizeF& size, qreal buttonWidth, qreal buttonHeight)
{
    const qreal step = EditorStyle::scaled(buttonWidth + kMargin);
    const qreal top = size.height() - EditorStyle::scaled(buttonHeight + kMargin);
    const QSizeF button(EditorStyle::scaled(buttonWidth), EditorStyle::scaled(buttonHeight));
    return {QRectF(QPointF(size.width() - 2 * step, top), button), QRectF(QPointF(size.width() - step, top), button)};
}

void WindowView::layoutButtons()
{
    const auto [cancel, confirm] = buttonFrames(size(), m_buttonWidth, m_buttonHeight);
    m_confirmBtn->setFrame(confirm);
    m_cancelBtn->setFrame(cancel);
}

} // namespace corvana
