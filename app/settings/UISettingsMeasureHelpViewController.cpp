#include "app/settings/UISettingsMeasureHelpViewController.h"

#include "app/settings/SettingsSectionControls.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardPalette.h"

#include <QFontMetrics>
#include <QTextEdit>

namespace corvana {

namespace {

constexpr qreal kTextLeft = 15;
constexpr qreal kExtraWidth = 100;
constexpr qreal kExtraHeight = 60;

} // namespace

UISettingsMeasureHelpViewController::UISettingsMeasureHelpViewController(float scale, QWidget* parent)
    : QWidget(parent, Qt::Popup)
    , scale_(scale)
    , textViewer_(new QTextEdit(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    SettingsSectionControls::makeWhite(this);
    textViewer_->setReadOnly(true);
    textViewer_->setFrameShape(QFrame::NoFrame);
    textViewer_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textViewer_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textViewer_->setFont(StandardFonts::regular(SettingsSectionControls::kTextSize * scale));
    palette::setTextColor(textViewer_, palette::hex(palette::kControlText));
}

void UISettingsMeasureHelpViewController::setHelpString(const QString& help)
{
    textViewer_->setPlainText(help);
}

QString UISettingsMeasureHelpViewController::helpString() const
{
    return textViewer_->toPlainText();
}

void UISettingsMeasureHelpViewController::viewDidAppear()
{
    const QRect text = QFontMetrics(textViewer_->font()).boundingRect(QRect(0, 0, 1 << 16, 1 << 16), 0, helpString());
    resize(qRound(text.width() + kExtraWidth * scale_), qRound(text.height() + kExtraHeight * scale_));
    const int left = qRound(kTextLeft * scale_);
    textViewer_->setGeometry(left, 0, width() - left, height());
}

void UISettingsMeasureHelpViewController::present()
{
    viewDidAppear();
    if (fromView_) {
        const QPoint below = fromView_->mapToGlobal(fromViewRect_.bottomLeft() + QPoint(0, 1));
        move(below.x() + (fromViewRect_.width() - width()) / 2, below.y());
    }
    show();
}

} // namespace corvana
