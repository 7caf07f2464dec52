#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace corvana {

class StandardStateButton;
class UIECGControlTableView;

// One row of the display settings table: the entry's name, a colour button that opens a
// colour picker, and a width field. Every accepted change is reported as (entry name,
// colour, width); a width text that is no usable number is put back to the stored value.
// Main thread only.
class UIECGControlTableViewCell : public QWidget
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QString& key, const QColor& color, double width)>;

    explicit UIECGControlTableViewCell(const QSize& size, QWidget* parent = nullptr);

    // Shows the entry's colour and width ("%.1f").
    void setCellKey(const QString& key);
    QString cellKey() const { return m_cellKey; }
    void setTableView(UIECGControlTableView* table) { m_tableView = table; }
    UIECGControlTableView* tableView() const { return m_tableView; }
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    Handler handler() const { return m_handler; }

    // Shows the row's name, in a smaller font when the name would run under the colour
    // button.
    void setLabelText(const QString& text);

    void colorButtonAction();
    void colorPickerViewControllerDidSelectColor(const QColor& color);
    void textFieldDidEndEditing();

    QLabel* textLabel() const { return m_textLabel; }
    StandardStateButton* colorButton() const { return m_colorButton; }
    QLineEdit* widthTextField() const { return m_widthTextField; }

private:
    double storedWidth() const;
    // The field's width when usable, else the stored one.
    double currentWidth() const;
    std::optional<double> typedWidth() const;
    void report(double width);

    StandardStateButton* m_colorButton;
    QLineEdit* m_widthTextField;
    QLabel* m_textLabel;
    UIECGControlTableView* m_tableView = nullptr;
    QString m_cellKey;
    Handler m_handler;
};

} // namespace corvana
