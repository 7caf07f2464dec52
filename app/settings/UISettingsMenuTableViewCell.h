#pragma once

#include <QString>
#include <QWidget>

namespace corvana {

// One row of the settings menu: the section's name, a light face and an accent bar at the left
// edge while selected, and a faded text while the row does not respond. The tag is the number
// of the section the row opens.
// Main thread only.
class UISettingsMenuTableViewCell : public QWidget
{
    Q_OBJECT
public:
    UISettingsMenuTableViewCell(int tag, const QString& text, float scale, QWidget* parent = nullptr);

    int tag() const { return tag_; }
    QString text() const { return text_; }

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // Whether a tap on the row switches the panel.
    void setEnable(bool enable);
    bool enable() const { return enable_; }

    QColor textColor() const;
    QFont textFont() const;

signals:
    void tapped(UISettingsMenuTableViewCell* cell);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const int tag_;
    const QString text_;
    const float scale_;
    bool selected_ = false;
    bool enable_ = true;
};

} // namespace corvana
