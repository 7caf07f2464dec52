#include "ecgtools/review/UIECGReviewLeadPicker.h"

#include "ecgtools/review/zkECGPath.h"

#include <QPushButton>

namespace corvana {

namespace {

constexpr int kStretchImageSide = 2;
constexpr float kPressedGrey = 0.5f;
constexpr float kPressedAlpha = 0.3f;

QImage filledImage(const QColor& color)
{
    QImage image(kStretchImageSide, kStretchImageSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

QString rgba(const QColor& color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

} // namespace

UIECGReviewLeadPicker::UIECGReviewLeadPicker(const QRect& frame, QWidget* parent, int rowsPerColumn, int columns,
                                             float rowDivisor, float pixPermm)
    : QWidget(parent), m_rowsPerColumn(rowsPerColumn), m_columns(columns), m_rowDivisor(rowDivisor),
      m_pixPermm(pixPermm), m_clearImage(filledImage(Qt::transparent)),
      m_bgImage(filledImage(QColor::fromRgbF(kPressedGrey, kPressedGrey, kPressedGrey, kPressedAlpha)))
{
    setGeometry(frame);
    reloadButtons();
}

void UIECGReviewLeadPicker::setPixPermm(float pixPermm)
{
    m_pixPermm = pixPermm;
    reloadButtons();
}

QRectF UIECGReviewLeadPicker::buttonFrame(int lead) const
{
    const float left = kTraceStartMm * m_pixPermm;
    const float columnWidth = (static_cast<float>(width()) - left) / static_cast<float>(m_columns);
    const float rowHeight = static_cast<float>(height()) / m_rowDivisor;
    const float x = left + static_cast<float>(lead / m_rowsPerColumn) * columnWidth;
    const float y = (static_cast<float>(lead % m_rowsPerColumn) + zkECGPath::kRowBaseline) * rowHeight - rowHeight / 2;
    return QRectF(x, y, columnWidth, rowHeight);
}

void UIECGReviewLeadPicker::reloadButtons()
{
    qDeleteAll(findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly));
    const QString style = QStringLiteral("QPushButton { background: %1; border: none; }"
                                         "QPushButton:pressed { background: %2; }")
                              .arg(rgba(m_clearImage.pixelColor(0, 0)), rgba(m_bgImage.pixelColor(0, 0)));
    for (int lead = 0; lead < zkECGPath::kLeadCount; ++lead) {
        auto* button = new QPushButton(this);
        button->setProperty("tag", lead);
        button->setFlat(true);
        button->setStyleSheet(style);
        button->setGeometry(buttonFrame(lead).toRect());
        connect(button, &QPushButton::clicked, this, [this, button] { leadClick(button); });
        button->show();
    }
}

void UIECGReviewLeadPicker::leadClick(QAbstractButton* button)
{
    if (m_handler)
        m_handler(button->property("tag").toLongLong());
}

} // namespace corvana
