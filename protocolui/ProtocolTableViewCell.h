#pragma once

#include "libs/stagora/ZKStressProtocolElement.h"
#include "protocolui/ListStyle.h"
#include "protocolui/UIECGInputTextField.h"
#include "protocolui/UIECGInputTextFieldDelegate.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QFrame;

namespace corvana {

// One row of the stage table: the stage record shown as a line of fields, one per column
// of the header (ProTableHeaderView): number or phase name, duration, speed and grade or
// power, time to target (the stored time for a pre-test phase), and first and repeat times
// of blood pressure and print. What is typed goes straight into the record, which is the
// stage table's own object. The editor's mode decides which columns can be typed in.
//
// Main thread only.
class ProtocolTableViewCell : public QWidget, public UIECGInputTextFieldDelegate
{
    Q_OBJECT
public:
    explicit ProtocolTableViewCell(QWidget* parent = nullptr);

    // The stage table sets these in this order, the record last.
    void setCellWidth(qreal width) { m_cellWidth = width; }
    qreal cellWidth() const { return m_cellWidth; }
    void setCellHeight(qreal height) { m_cellHeight = height; }
    qreal cellHeight() const { return m_cellHeight; }
    // The automatic ramp: its load comes from the ramp dialog, so the column shows "Auto".
    void setIsAuto(bool isAuto) { m_isAuto = isAuto; }
    bool isAuto() const { return m_isAuto; }
    // 1 for the first row.
    void setNum(qint64 num) { m_num = num; }
    qint64 num() const { return m_num; }
    void setStyle(ListStyle style) { m_style = style; }
    ListStyle style() const { return m_style; }
    // Shows the record; the row's fields are made anew.
    void setElement(std::shared_ptr<ZKStressProtocolElement> element);
    const std::shared_ptr<ZKStressProtocolElement>& element() const { return m_element; }
    // Called on every change of a field's text or caret.
    void setTextFieldChange(std::function<void()> change) { m_textFieldChange = std::move(change); }

    // Each column's text before times are written as m:ss.
    QStringList values() const { return m_values; }
    const QList<UIECGInputTextField*>& texts() const { return m_texts; }
    // False while a field holds a value no test can run.
    bool validate() const { return m_validate; }

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    // Ends the editing of the row's fields.
    void textFieldResignFirstResponder();
    void ecgTextFieldDidChange(UIECGInputTextField* field, bool textChanged) override;

signals:
    // A press on the row outside the fields that can be typed in.
    void tapped();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isTreadmill() const { return m_element->deviceType != DeviceType::Ergometer; }
    void removeFields();
    void buildFields();
    void fillValues();
    static UIECGInputTextField::ECGInputType inputTypeOf(int column, const QString& text);
    bool isTimeColumn(int column) const;
    int wideColumn() const { return isTreadmill() ? 4 : 3; }
    void applyEditability(UIECGInputTextField* field, int column);
    bool isEditable(int column) const;
    void updateElement(const QString& text, int column);
    float typedLoad(float value, int column) const;
    bool isColumnValid(int column) const;
    void refreshValidity();

    qint64 m_num = 0;
    QStringList m_values;
    qreal m_cellWidth = 0;
    qreal m_cellHeight = 0;
    bool m_validate = true;
    bool m_isAuto = false;
    bool m_selected = false;
    QList<UIECGInputTextField*> m_texts;
    std::function<void()> m_textFieldChange;
    std::shared_ptr<ZKStressProtocolElement> m_element;
    ListStyle m_style = ListStyle::pretest;
    QFrame* m_selectionFrame;
};

} // namespace corvana
