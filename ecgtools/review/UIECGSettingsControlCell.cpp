#include "ecgtools/review/UIECGSettingsControlCell.h"

#include "ecgtools/controls/ControlsLog.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/review/UIECGSettingsColorPicker.h"
#include "ecgtools/review/UIECGSettingsControlTable.h"
#include "ecgtools/review/UIECGSettingsView.h"
#include "ecgtools/util/Tolvane.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

namespace corvana {

namespace {

constexpr int kButtonX = 140;
constexpr int kButtonY = 3;
constexpr int kButtonWidth = 40;
constexpr int kFieldGap = 20;
constexpr int kFieldWidth = 40;
constexpr int kLabelX = 15;
constexpr qreal kCornerRadius = 3;
constexpr qreal kBorderWidth = 1;
constexpr int kMinLabelPixelSize = 8;

} // namespace

UIECGControlTableViewCell::UIECGControlTableViewCell(const QSize& size, QWidget* parent)
    : QWidget(parent)
{
    resize(size);
    const int h = size.height() - 2 * kButtonY;
    m_textLabel = new QLabel(this);
    m_textLabel->setGeometry(kLabelX, 0, kButtonX - kLabelX, size.height());
    m_textLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_colorButton = new StandardStateButton(QRectF(kButtonX, kButtonY, kButtonWidth, h), this);
    m_colorButton->setCornerRadius(kCornerRadius);
    m_colorButton->setBorderColor(Qt::gray);
    m_colorButton->setBorderWidth(kBorderWidth);
    m_colorButton->setFaceColor(Qt::transparent);
    connect(m_colorButton, &QAbstractButton::clicked, this, &UIECGControlTableViewCell::colorButtonAction);

    m_widthTextField = new QLineEdit(this);
    m_widthTextField->setGeometry(kButtonX + kButtonWidth + kFieldGap, kButtonY, kFieldWidth, h);
    m_widthTextField->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid gray; border-radius: 3px; }"));
    connect(m_widthTextField, &QLineEdit::editingFinished, this, &UIECGControlTableViewCell::textFieldDidEndEditing);
}

void UIECGControlTableViewCell::setCellKey(const QString& key)
{
    m_cellKey = key;
    if (!m_tableView || !m_tableView->settingsView())
        return;
    m_colorButton->setFaceColor(m_tableView->settingsView()->colorWithKey(key));
    m_widthTextField->setText(QString::asprintf("%.1f", storedWidth()));
}

void UIECGControlTableViewCell::setLabelText(const QString& text)
{
    m_textLabel->setText(text);
    QFont fitted = font();
    // Text widths do not scale exactly with the size, so step down until the name fits.
    for (int size = QFontInfo(fitted).pixelSize();
         size > kMinLabelPixelSize && QFontMetricsF(fitted).horizontalAdvance(text) > m_textLabel->width();) {
        fitted.setPixelSize(--size);
    }
    m_textLabel->setFont(fitted);
}

double UIECGControlTableViewCell::storedWidth() const
{
    return m_tableView && m_tableView->settingsView() ? m_tableView->settingsView()->widthWithKey(m_cellKey) : 0.0;
}

std::optional<double> UIECGControlTableViewCell::typedWidth() const
{
    const QString text = m_widthTextField->text().trimmed();
    bool ok = false;
    double width = QLocale::c().toDouble(text, &ok);
    if (!ok)
        width = QLocale().toDouble(text, &ok);
    if (!ok || !UIECGSettingsView::acceptsWidth(m_cellKey, width))
        return std::nullopt;
    return width;
}

double UIECGControlTableViewCell::currentWidth() const
{
    return typedWidth().value_or(storedWidth());
}

void UIECGControlTableViewCell::colorButtonAction()
{
    QWidget* root = Tolvane::currentRootVC();
    if (!root) {
        qCWarning(lcControls, "No root screen to show the colour picker on.");
        return;
    }
    auto* picker = new UISettingsColorPickerViewController(root);
    picker->setFromView(root);
    picker->setFromViewRect(
        QRectF(root->mapFromGlobal(mapToGlobal(m_colorButton->geometry().topLeft())), QSizeF(m_colorButton->size())));
    connect(picker, &QColorDialog::currentColorChanged, this,
            &UIECGControlTableViewCell::colorPickerViewControllerDidSelectColor);
    picker->present();
}

void UIECGControlTableViewCell::colorPickerViewControllerDidSelectColor(const QColor& color)
{
    m_colorButton->setFaceColor(color);
    report(currentWidth());
}

void UIECGControlTableViewCell::textFieldDidEndEditing()
{
    const std::optional<double> width = typedWidth();
    if (!width) {
        // A width of 0 or none would reach views that divide by it; keep the stored one.
        qCWarning(lcControls) << "Width" << m_widthTextField->text() << "for" << m_cellKey
                              << "is no usable number; keeping" << storedWidth();
        m_widthTextField->setText(QString::asprintf("%.1f", storedWidth()));
        return;
    }
    report(*width);
}

void UIECGControlTableViewCell::report(double width)
{
    if (m_handler)
        m_handler(m_cellKey, m_colorButton->faceColor(), width);
}

} // namespace corvana
