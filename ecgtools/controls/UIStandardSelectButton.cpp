#include "ecgtools/controls/UIStandardSelectButton.h"

#include "ecgtools/controls/ControlsLog.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardPalette.h"
#include "ecgtools/controls/StandardPictures.h"
#include "ecgtools/controls/UIStandardSelectViewController.h"

#include <QPointer>

namespace corvana {

namespace {

constexpr qreal kTextSize = 34;
constexpr qreal kCornerRadius = 12;
constexpr qreal kBorderWidth = 2.3;
constexpr qreal kTitleLeft = 18;
constexpr qreal kTitleRight = 20;
constexpr qreal kArrowCap = 1; // the picture's first column stays, the second stretches

} // namespace

UIStandardSelectButton::UIStandardSelectButton(const QRectF& frame, float scale, QWidget* parent)
    : StandardStateButton(frame, parent)
    , m_screenRatio(scale)
{
    setFaceColor(palette::hex(palette::kFieldBackground));
    setClipsToBounds(true);
    setCornerRadius(kCornerRadius * scale);
    connect(this, &QAbstractButton::clicked, this, &UIStandardSelectButton::buttonAction);
    setFont(StandardFonts::medium(kTextSize * scale));
    setTitleColor(palette::hex(palette::kControlText), ControlState::Normal);
    setTitleColor(palette::hex(palette::kControlText, palette::kDisabledAlpha), ControlState::Disabled);
    const qreal side = frame.height();
    m_bgImage = StandardPictures::picture(QString::fromLatin1(StandardPictures::kStandardFolder),
                                          QStringLiteral("select"), QSizeF(side, side));
    setBackgroundImage(m_bgImage, ControlState::Normal, kArrowCap / m_bgImage.devicePixelRatio());
    setTitleInsets(QMarginsF(kTitleLeft * scale, 0, kTitleRight * scale, 0));
    setContentAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

UIStandardSelectButton::UIStandardSelectButton(const QRectF& frame, QWidget* parent)
    : UIStandardSelectButton(frame, kUnscaledScale, parent)
{
    qCWarning(lcControls, "Warning please UIStandardSelectButton -(id)initWithFrame:(CGRect)frame scale:(float)scale");
}

void UIStandardSelectButton::setStyle(int64_t style)
{
    m_style = style;
    const float s = m_screenRatio;
    setFaceColor(palette::hex(palette::kFieldBackground));
    if (style == 1) {
        setFont(StandardFonts::regular(kTextSize * s));
        setBorderColor(palette::hex(palette::kFieldBorder));
        setBorderWidth(kBorderWidth * s);
    } else {
        setFont(StandardFonts::medium(kTextSize * s));
        setBorderWidth(0);
    }
}

NSItemObjects UIStandardSelectButton::listItems() const
{
    if (!m_canSelectNone)
        return m_availableItems;
    NSItemObjects items{NSItemObject(QStringLiteral(" "), kNoneValue)};
    items.append(m_availableItems);
    return items;
}

void UIStandardSelectButton::buttonAction()
{
    QWidget* root = Tolvane::currentRootVC();
    if (!root) {
        qCWarning(lcControls, "UIStandardSelectButton type class Not Found rootViewController for presentViewController.");
        return;
    }
    auto* list = new UIStandardSelectViewController(m_screenRatio, root);
    list->setFromView(root);
    QRectF anchor;
    if (QWidget* owner = parentWidget())
        anchor = QRectF(root->mapFromGlobal(owner->mapToGlobal(geometry().topLeft())), QSizeF(size()));
    list->setFromViewRect(anchor);
    list->setAvailableItems(listItems());
    list->setSelectedString(title());
    QPointer<UIStandardSelectButton> self(this);
    list->setHandler([self](const NSItemObject& item) {
        if (self)
            self->choose(item);
    });
    list->present();
}

void UIStandardSelectButton::choose(const NSItemObject& item)
{
    setTitle(item.str());
    m_inner = item.inner();
    if (m_changedHandler)
        m_changedHandler(item.str());
}

} // namespace corvana
