#include "app/settings/SettingsSectionControls.h"

#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardPalette.h"
#include "ecgtools/controls/UIStandardBlockView.h"
#include "ecgtools/controls/UIStandardCheckBoxButton.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardLabel.h"
#include "ecgtools/controls/UIStandardRadioSelectButton.h"

namespace corvana {

QRectF SettingsSectionControls::frame(qreal x, qreal y, qreal width, qreal height) const
{
    return QRectF(x * scale_, y * scale_, width * scale_, height * scale_);
}

QRectF SettingsSectionControls::scaled(const QRectF& designFrame) const
{
    return frame(designFrame.x(), designFrame.y(), designFrame.width(), designFrame.height());
}

void SettingsSectionControls::makeWhite(QWidget* section)
{
    section->setAutoFillBackground(true);
    QPalette p = section->palette();
    p.setColor(QPalette::Window, Qt::white);
    section->setPalette(p);
}

UIStandardBlockView* SettingsSectionControls::block(QWidget* parent, qreal top, qreal widthPoints, qreal height,
                                                    const QString& name) const
{
    auto* view = new UIStandardBlockView(QRectF(0, top * scale_, widthPoints, height * scale_), scale_, parent);
    view->setBlockName(name);
    return view;
}

qreal SettingsSectionControls::topAfter(const UIStandardBlockView* previous) const
{
    const QRect g = previous->geometry();
    return (g.y() + g.height()) / scale_ - kBlockOverlap;
}

UIStandardLabel* SettingsSectionControls::label(QWidget* parent, const QRectF& designFrame, const QString& text,
                                                Qt::Alignment alignment) const
{
    auto* view = new UIStandardLabel(scaled(designFrame), scale_, parent);
    view->setFont(StandardFonts::regular(kTextSize * scale_));
    view->setAlignment(alignment);
    view->setText(text);
    return view;
}

UIStandardInputTextField* SettingsSectionControls::field(QWidget* parent, const QRectF& designFrame,
                                                         const QString& pattern, const QString& help,
                                                         const QString& text) const
{
    auto* view = new UIStandardInputTextField(scaled(designFrame), scale_, parent);
    view->setStyle(1);
    view->setRegex(pattern);
    view->setHelpString(help);
    view->setText(text);
    return view;
}

UIStandardCheckBoxButton* SettingsSectionControls::checkBox(QWidget* parent, const QRectF& designFrame,
                                                            const QString& title) const
{
    auto* view = new UIStandardCheckBoxButton(scaled(designFrame), scale_, parent);
    view->setTitle(title);
    return view;
}

UIStandardRadioSelectButton* SettingsSectionControls::radio(QWidget* parent, const QRectF& designFrame,
                                                            const QString& title) const
{
    auto* view = new UIStandardRadioSelectButton(scaled(designFrame), scale_, parent);
    view->setTitle(title);
    return view;
}

void SettingsSectionControls::selectOnly(const QList<UIStandardRadioSelectButton*>& group,
                                         const UIStandardRadioSelectButton* chosen)
{
    for (UIStandardRadioSelectButton* button : group)
        button->setSelected(button == chosen);
}

} // namespace corvana
