/*
 * Builds a column of one all-leads button and twelve lead buttons and keeps their looks in step
 * with selection and ST levels. The constructor draws the pictures once, lays out the buttons and
 * stores each one's lead as a property. setStUvsArray recolours buttons through setLook without
 * touching the selection; buttonAction changes selection and font without touching the colours,
 * then reports the lead to the handler.
 */
#include "app/stview/UILeadControlView.h"

#include "app/stview/STDisplaySettings.h"
#include "app/stview/STViewLog.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/StandardPalette.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/util/Tolvane.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace corvana {

namespace {

constexpr float kGap = 2;
constexpr int kAllButton = 0;
constexpr int kLastButton = 12;

enum class Shape { Top, Middle, Bottom };

// The pictures behind a selected button: rounded at the column's ends, square between.
QImage buttonPicture(Shape shape, const QColor& fill, const QColor& edge)
{
    const QSize size(86, 80);
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = 14;
    QPainterPath path;
    // The rectangles added below overlap the rounded one; with the default odd-even rule an
    // overlap would become a hole.
    path.setFillRule(Qt::WindingFill);
    const QRectF box = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1, 1, -1, -1);
    path.addRoundedRect(box, radius, radius);
    // Each rectangle squares one end: Middle gets both, Top only the lower, Bottom only the upper.
    if (shape != Shape::Top)
        path.addRect(box.adjusted(0, 0, 0, -box.height() / 2));
    if (shape != Shape::Bottom)
        path.addRect(box.adjusted(0, box.height() / 2, 0, 0));
    painter.setPen(QPen(edge, 2));
    painter.setBrush(fill);
    // simplified() merges the overlapping shapes, so the pen traces only the outer edge.
    painter.drawPath(path.simplified());
    return picture;
}

QImage columnBackdrop(const QSize& size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette::hex("e1ecec"), 2));
    painter.setBrush(Qt::white);
    // At scale 1 these insets cancel the backdrop's offset of -14 and -15, so the plate begins at
    // the column's corner.
    painter.drawRoundedRect(QRectF(14, 15, size.width() - 28, size.height() - 30), 16, 16);
    return picture;
}

} // namespace

UILeadControlView::UILeadControlView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , topSelectedImage_(buttonPicture(Shape::Top, palette::hex("e6f7f7"), palette::hex("51babd")))
    , selectedImage_(buttonPicture(Shape::Middle, palette::hex("e6f7f7"), palette::hex("51babd")))
    , bottomSelectedImage_(buttonPicture(Shape::Bottom, palette::hex("e6f7f7"), palette::hex("51babd")))
    , abnormalSelectedImage_(buttonPicture(Shape::Middle, palette::hex("fdeff1"), palette::hex("ec6075")))
    , bottomAbnormalSelectedImage_(buttonPicture(Shape::Bottom, palette::hex("fdeff1"), palette::hex("ec6075")))
    , selectedColor_(Tolvane::colorFromHEXStringwithR(QStringLiteral("51"), QStringLiteral("ba"), QStringLiteral("bd")))
    , normalColor_(palette::hex("9ca8ba"))
    , abnormalColor_(palette::hex("ec6075"))
    , selectedFont_(StandardFonts::semiBold(34 * scale))
    , unSelectedFont_(StandardFonts::regular(34 * scale))
{
    setGeometry(widgetRect(frame));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* backdrop = new QLabel(this);
    backdrop->setGeometry(widgetRect(QRectF(-14 * scale, -15 * scale, 122 * scale, 1102 * scale)));
    backdrop->setPixmap(QPixmap::fromImage(columnBackdrop(backdrop->size())));
    const float w = float(frame.width());
    // A frame 1066 high gives 82 per row: a button 80 high and a gap of 2 for the separator.
    const float h = float(frame.height()) / 13 - kGap;
    for (int k = 0; k <= kLastButton; ++k) {
        const float y = float(k) * (h + kGap);
        auto* button = new StandardStateButton(QRectF(0, y, w, h), this);
        const int lead = k == kAllButton ? STLists::kAllLeads : k - 1;
        button->setTitle(Tolvane::leadName(lead));
        button->setFont(unSelectedFont_);
        // Must precede setLook, which reads the lead back to choose the picture.
        button->setProperty("lead", lead);
        setLook(button, false);
        connect(button, &StandardStateButton::clicked, this, [this, button] { buttonAction(button); });
        buttonsArray_.append(button);
        if (k < kLastButton) {
            auto* line = new QWidget(this);
            line->setGeometry(widgetRect(QRectF(11 * scale, y + h, 64 * scale, kGap)));
            line->setAutoFillBackground(true);
            QPalette linePalette = line->palette();
            linePalette.setColor(QPalette::Window, palette::hex("eeeeee"));
            line->setPalette(linePalette);
        }
    }
    // Marks the opening lead only; buttonAction is not run, so no handler is called.
    buttonForLead(kOpeningLead)->setSelected(true);
}

StandardStateButton* UILeadControlView::buttonForLead(int lead) const
{
    // Tested first because the all-leads value is not a lead index. Any other value that is no
    // lead gives null, which callers must expect.
    if (lead == STLists::kAllLeads)
        return buttonsArray_[kAllButton];
    return STLists::isLead(lead) ? buttonsArray_[lead + 1] : nullptr;
}

void UILeadControlView::setBackground(StandardStateButton* button, const QImage& image)
{
    button->setBackgroundImage(image, ControlState::Selected);
    button->setBackgroundImage(image, ControlState::Highlighted);
}

void UILeadControlView::setLook(StandardStateButton* button, bool abnormal)
{
    const int lead = button->property("lead").toInt();
    button->setTitleColor(abnormal ? abnormalColor_ : normalColor_, ControlState::Normal);
    button->setTitleColor(abnormal ? abnormalColor_ : selectedColor_, ControlState::Selected);
    // The all-leads button keeps one picture whatever `abnormal` says; the last lead ends the
    // column, so it takes the pictures with rounded bottom corners.
    if (lead == STLists::kAllLeads)
        setBackground(button, topSelectedImage_);
    else if (lead == STLists::kLeads - 1)
        setBackground(button, abnormal ? bottomAbnormalSelectedImage_ : bottomSelectedImage_);
    else
        setBackground(button, abnormal ? abnormalSelectedImage_ : selectedImage_);
}

void UILeadControlView::setStUvsArray(const STLevels& levels)
{
    // An empty list also resets the all-leads button, which the loop further down never touches.
    if (levels.isEmpty()) {
        for (StandardStateButton* button : buttonsArray_)
            setLook(button, false);
        return;
    }
    if (levels.size() > STLists::kLeads)
        qCWarning(lcSTView, "UILeadControlView: %d levels; only the first 12 have buttons.", int(levels.size()));
    const STDisplaySettings settings = STDisplaySettings::current();
    // The smaller count bounds the loop: 15 levels colour twelve buttons, and 5 levels leave leads
    // 5 to 11 with their previous look.
    for (int lead = 0; lead < std::min<int>(int(levels.size()), STLists::kLeads); ++lead)
        setLook(buttonsArray_[lead + 1], settings.isAbnormalUv(levels[lead]));
}

void UILeadControlView::buttonAction(StandardStateButton* button)
{
    for (StandardStateButton* each : buttonsArray_) {
        const bool tapped = each == button;
        each->setSelected(tapped);
        each->setFont(tapped ? selectedFont_ : unSelectedFont_);
    }
    // Called last, when every button already shows the new selection; a tap on the selected button
    // reports it again.
    if (actionHandler_)
        actionHandler_(button->property("lead").toInt());
}

} // namespace corvana
