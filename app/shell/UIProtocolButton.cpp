/*
 * A pull-down button that remakes its face to fit its title and opens the protocol list when
 * clicked. The arrow pictures are fetched once, in the constructor; setTitle() and setEnabled()
 * both end in refreshBg(), which measures the title, resizes and recentres the button and paints a
 * background for each state. Each click builds a new list from the stored items, so items set
 * while a list is open reach only the next one.
 */
#include "app/shell/UIProtocolButton.h"

#include "app/shell/ShellPictures.h"
#include "app/shell/UIProtocolListTableViewController.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/util/Tolvane.h"

#include <QFontMetricsF>
#include <QPainter>

namespace corvana {

namespace {

constexpr qreal kTextSize = 26;
constexpr qreal kArrowSide = 11; // drawn at twice this
constexpr qreal kArrowDrop = 2;

} // namespace

UIProtocolButton::UIProtocolButton(const QRectF& frame, float scale, QWidget* parent)
    : StandardStateButton(frame, parent)
    , screenRadio_(scale)
    , leftSpace_(20 * scale)
    , rightSpace_(20 * scale)
    , space_(10 * scale)
{
    setFont(StandardFonts::semiBold(kTextSize * scale));
    setTitleColor(Tolvane::colorFromHEXString(QStringLiteral("294559")), ControlState::Normal);
    const QSizeF arrow(2 * kArrowSide * scale, 2 * kArrowSide * scale);
    pulldownImage_ = ShellPictures::picture(QStringLiteral("pulldown_protocol"), arrow);
    pulldownHighlightedImage_ = ShellPictures::picture(QStringLiteral("pulldown_highlighted"), arrow);
    // The title sits left of the arrow.
    const qreal shift = 0.66 * arrow.width();
    // Equal and opposite insets move the title without narrowing its space: at scale 1 the arrow
    // is 22 wide and the shift is 14.52 to the left.
    setTitleInsets(QMarginsF(-shift, 0, shift, 0));
    connect(this, &QAbstractButton::clicked, this, &UIProtocolButton::buttonAction);
}

void UIProtocolButton::setTitle(const QString& title)
{
    // The base class goes first, since refreshBg() reads the title back to measure it.
    StandardStateButton::setTitle(title);
    refreshBg();
}

void UIProtocolButton::setEnabled(bool enabled)
{
    StandardStateButton::setEnabled(enabled);
    refreshBg();
}

void UIProtocolButton::refreshBg()
{
    const qreal text = QFontMetricsF(font()).horizontalAdvance(title());
    // At scale 1 a title 200 wide gives 200 + 20 + 20 + 10 + 22 = 272. In a parent 768 wide the
    // button then starts at 248.
    const qreal width = text + leftSpace_ + rightSpace_ + space_ + pulldownImage_.width();
    QRect frame = geometry();
    frame.setWidth(int(std::ceil(width)));
    if (parentWidget())
        frame.moveLeft((parentWidget()->width() - frame.width()) / 2);
    setGeometry(frame);
    setBackgroundImage(drawBgImageWithArrow(isEnabled(), width, pulldownImage_), ControlState::Normal);
    setBackgroundImage(drawBgImageWithArrow(isEnabled(), width, pulldownHighlightedImage_), ControlState::Highlighted);
    // Without its own disabled face the button would fall back to the one with the arrow.
    setBackgroundImage(drawBgImageWithArrow(false, width, pulldownImage_), ControlState::Disabled);
}

QImage UIProtocolButton::drawBgImageWithArrow(bool arrow, qreal width, const QImage& image) const
{
    QImage face(QSize(int(std::ceil(width)), height()), QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    if (arrow && !image.isNull()) {
        QPainter painter(&face);
        // With the width of 272 above, the arrow starts at 230 and ends 20 before the right edge.
        const qreal x = width - rightSpace_ - image.width();
        const qreal y = (height() - image.height()) / 2.0 + kArrowDrop * screenRadio_;
        painter.drawImage(QPointF(x, y), image);
    }
    return face;
}

void UIProtocolButton::buttonAction()
{
    if (!isEnabled())
        return;
    // The list deletes itself when it closes; list_ is a guarded pointer and turns null then.
    auto* list = new UIProtocolListTableViewController(screenRadio_, window());
    list->setAvailableItems(availableItems_);
    list->setUnusableItems(unusableItems_);
    // Set after the items, because it looks the title up among the rows.
    list->setSelectedString(title());
    // The handler is read at the time of the pick, so one replaced while the list is open still
    // takes effect.
    list->setHandler([this](const QString& name) {
        if (handler_)
            handler_(name);
    });
    list_ = list;
    list->presentFrom(QRect(mapToGlobal(QPoint(0, 0)), size()));
}

} // namespace corvana
