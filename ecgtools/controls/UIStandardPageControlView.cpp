#include "ecgtools/controls/UIStandardPageControlView.h"

#include "ecgtools/controls/ControlsLog.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/StandardPalette.h"
#include "ecgtools/controls/StandardPictures.h"
#include "ecgtools/controls/StandardStateButton.h"

#include <QLabel>
#include <QResizeEvent>

namespace corvana {

namespace {

constexpr qreal kLabelOverlap = 10; // the label reaches this far under each button
constexpr qreal kTextPerHeight = 0.4;

} // namespace

UIStandardPageControlView::UIStandardPageControlView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , m_scale(scale)
{
    setGeometry(widgetRect(frame));
    const qreal w = frame.width();
    const qreal h = frame.height();
    m_prevPageButton = makeButton(QRectF(0, 0, h, h), "pre_normal", "prev_disable", "pre_click");
    connect(m_prevPageButton, &QAbstractButton::clicked, this, &UIStandardPageControlView::prevButtonAction);

    const qreal inset = h - kLabelOverlap * scale;
    m_pageLabel = new QLabel(this);
    m_pageLabel->setGeometry(widgetRect(QRectF(inset, 0, w - 2 * inset, h)));
    palette::setTextColor(m_pageLabel, palette::hex(palette::kControlText));
    m_pageLabel->setFont(StandardFonts::regular(h * kTextPerHeight));
    m_pageLabel->setAlignment(Qt::AlignCenter);

    m_nextPageButton = makeButton(QRectF(w - h, 0, h, h), "next_normal", "next_disable", "next_click");
    connect(m_nextPageButton, &QAbstractButton::clicked, this, &UIStandardPageControlView::nextButtonAction);
}

UIStandardPageControlView* UIStandardPageControlView::create(const QRectF&, QWidget*)
{
    qCWarning(lcControls, "UIStandardPageControlView  -(id)initWithFrame:(CGRect)frame scale:(float)scale;");
    return nullptr;
}

StandardStateButton* UIStandardPageControlView::makeButton(const QRectF& frame, const char* normal,
                                                           const char* disabled, const char* pressed)
{
    auto* button = new StandardStateButton(frame, this);
    const QString folder = QString::fromLatin1(StandardPictures::kPageControlFolder);
    // Drawn at the button's size; the button stretches it if it is resized.
    const QSizeF size = frame.size();
    button->setBackgroundImage(StandardPictures::picture(folder, QString::fromLatin1(normal), size), ControlState::Normal);
    button->setBackgroundImage(StandardPictures::picture(folder, QString::fromLatin1(disabled), size),
                               ControlState::Disabled);
    button->setBackgroundImage(StandardPictures::picture(folder, QString::fromLatin1(pressed), size),
                               ControlState::Highlighted);
    button->setTitle(QString());
    return button;
}

void UIStandardPageControlView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The previous button keeps to the left edge, the next button to the right edge and
    // the label follows the width.
    const int dw = event->size().width() - event->oldSize().width();
    if (event->oldSize().isValid() && dw != 0) {
        m_nextPageButton->move(m_nextPageButton->x() + dw, m_nextPageButton->y());
        m_pageLabel->resize(m_pageLabel->width() + dw, m_pageLabel->height());
    }
}

void UIStandardPageControlView::setCurrentPageNumber(int64_t page)
{
    m_currentPageNumber = page;
    refresh();
}

void UIStandardPageControlView::setAllPageNumber(int64_t pages)
{
    m_allPageNumber = pages;
    refresh();
}

void UIStandardPageControlView::refresh()
{
    m_prevPageButton->setEnabled(m_currentPageNumber != 1);
    m_pageLabel->setText(QStringLiteral("%1/%2").arg(m_currentPageNumber).arg(m_allPageNumber));
    m_nextPageButton->setEnabled(m_allPageNumber != m_currentPageNumber);
}

void UIStandardPageControlView::prevButtonAction()
{
    step(-1);
}

void UIStandardPageControlView::nextButtonAction()
{
    step(1);
}

void UIStandardPageControlView::step(int64_t by)
{
    m_currentPageNumber += by;
    if (m_handler)
        m_handler(m_currentPageNumber);
    refresh();
}

} // namespace corvana
