#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace corvana {

class StandardStateButton;
class UIStandardCheckBoxButton;

// One phrase of the phrase picker: its check box (ticked when the phrase is in the text)
// and a remove button. The check box takes no clicks of its own: a click anywhere on the
// row but the remove button is a tap on the row, reported through `tapHandler`.
// Main thread only.
class UIItemSelectorTableViewCell : public QWidget
{
    Q_OBJECT
public:
    using CellHandler = std::function<void(UIItemSelectorTableViewCell*)>;

    UIItemSelectorTableViewCell(const QRectF& frame, float scale, QWidget* parent = nullptr);

    QString string() const { return string_; }
    void setString(const QString& string);
    bool include() const { return include_; }
    void setInclude(bool include);

    void setRemoveHandler(CellHandler handler) { removeHandler_ = std::move(handler); }
    void setTapHandler(CellHandler handler) { tapHandler_ = std::move(handler); }
    void removeButtonAction();

    UIStandardCheckBoxButton* checkedButton() const { return checkedButton_; }
    StandardStateButton* removeButton() const { return removeButton_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutControls();

    float scale_;
    QString string_;
    bool include_ = false;
    CellHandler removeHandler_;
    CellHandler tapHandler_;
    UIStandardCheckBoxButton* checkedButton_ = nullptr;
    StandardStateButton* removeButton_ = nullptr;
};

} // namespace corvana
