#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace corvana {

// One entry of the patient pop-over's menu: icon, name and a bar on the left edge while
// selected. An unavailable entry is dimmed. Main thread.
class UIPatientDetailMenuTableViewCell : public QWidget
{
    Q_OBJECT
public:
    UIPatientDetailMenuTableViewCell(const QSizeF& size, float scale, QWidget* parent = nullptr);

    void setIconName(const QString& name);
    QString iconName() const { return iconName_; }
    void setMenuName(const QString& name);
    QString menuName() const;
    void setAvailable(bool available);
    bool available() const { return available_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // Applies the look of the availability and selection.
    void refresh();

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    float scale_;
    QString iconName_;
    bool available_ = true;
    bool selected_ = false;
    QWidget* indicateView_;
    QLabel* iconImageView_;
    QLabel* nameLabel_;
};

} // namespace corvana
