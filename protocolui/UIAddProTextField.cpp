#include "protocolui/UIAddProTextField.h"

#include "protocolui/EditorStyle.h"

#include <QPainter>

namespace corvana {

UIAddProTextField::UIAddProTextField(QWidget* parent)
    : QLineEdit(parent)
{
    EditorStyle::clearFieldFace(this);
    setTextMargins(kTextInset, 0, 0, 0);
}

void UIAddProTextField::setLook(const FieldLook& look)
{
    m_look = look;
    update();
}

void UIAddProTextField::setUserInteractionEnabled(bool enabled)
{
    m_interactive = enabled;
    EditorStyle::setUserInteraction(this, enabled, Qt::StrongFocus);
}

void UIAddProTextField::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        m_look.paint(painter, QRectF(rect()));
    }
    QLineEdit::paintEvent(event);
}

} // namespace corvana
