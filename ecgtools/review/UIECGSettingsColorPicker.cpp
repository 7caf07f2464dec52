#include "ecgtools/review/UIECGSettingsColorPicker.h"

namespace corvana {

namespace {

const QRectF kUnsetAnchor(100, 100, 30, 30);

} // namespace

UISettingsColorPickerViewController::UISettingsColorPickerViewController(QWidget* parent)
    : QColorDialog(parent)
    , m_fromViewRect(kUnsetAnchor)
{
    setWindowFlags(Qt::Popup);
    setAttribute(Qt::WA_DeleteOnClose);
    setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog | QColorDialog::ShowAlphaChannel);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::lightGray);
    setPalette(p);
}

void UISettingsColorPickerViewController::present()
{
    adjustSize();
    // The picker opens below its anchor.
    const QPoint below = fromView()->mapToGlobal(QPointF(m_fromViewRect.left(), m_fromViewRect.bottom()).toPoint());
    move(below);
    show();
}

} // namespace corvana
