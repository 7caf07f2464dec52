#pragma once

#include "protocolui/FieldLook.h"

#include <QLineEdit>

namespace corvana {

// The protocol name field of the stage table editor: a plain field whose text starts five
// points from its left edge, also while editing. Its owner gives it its look.
// Main thread only.
class UIAddProTextField : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int kTextInset = 5;

    explicit UIAddProTextField(QWidget* parent = nullptr);

    void setLook(const FieldLook& look);
    const FieldLook& look() const { return m_look; }
    // Off: clicks pass through and the field never takes focus.
    void setUserInteractionEnabled(bool enabled);
    bool isUserInteractionEnabled() const { return m_interactive; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FieldLook m_look;
    bool m_interactive = true;
};

} // namespace corvana
