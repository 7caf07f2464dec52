#pragma once

#include <QList>
#include <QRectF>
#include <QString>

class QWidget;

namespace corvana {

class UIStandardBlockView;
class UIStandardCheckBoxButton;
class UIStandardInputTextField;
class UIStandardLabel;
class UIStandardRadioSelectButton;

// The controls every settings section is built from, in the sections' common look. Frames
// are given on the 5120-point design canvas and multiplied by the section's UI scale.
// Main thread only.
class SettingsSectionControls
{
public:
    explicit SettingsSectionControls(float scale) : scale_(scale) {}

    float scale() const { return scale_; }
    QRectF frame(qreal x, qreal y, qreal width, qreal height) const;

    // A white panel of the given frame in points.
    static void makeWhite(QWidget* section);

    // A titled block spanning `widthPoints`, at `top` (design units) of its parent.
    UIStandardBlockView* block(QWidget* parent, qreal top, qreal widthPoints, qreal height, const QString& name) const;
    // The top of the block after `previous`: blocks overlap by 78 so the titles sit in the gap.
    qreal topAfter(const UIStandardBlockView* previous) const;

    UIStandardLabel* label(QWidget* parent, const QRectF& designFrame, const QString& text,
                           Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) const;
    // A bordered field with its pattern, help text and first text.
    UIStandardInputTextField* field(QWidget* parent, const QRectF& designFrame, const QString& pattern,
                                    const QString& help, const QString& text) const;
    UIStandardCheckBoxButton* checkBox(QWidget* parent, const QRectF& designFrame, const QString& title) const;
    UIStandardRadioSelectButton* radio(QWidget* parent, const QRectF& designFrame, const QString& title) const;

    // Selects `chosen` and clears the rest of its group.
    static void selectOnly(const QList<UIStandardRadioSelectButton*>& group, const UIStandardRadioSelectButton* chosen);

    static constexpr qreal kTextSize = 34;
    static constexpr qreal kFirstBlockTop = -20;
    static constexpr qreal kBlockOverlap = 78;

private:
    QRectF scaled(const QRectF& designFrame) const;

    float scale_;
};

} // namespace corvana
