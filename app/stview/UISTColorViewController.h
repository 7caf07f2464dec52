#pragma once

#include <QColor>
#include <QDialog>
#include <QList>
#include <QRectF>

class QLabel;
class QPushButton;

namespace corvana {

// "ST Colors": the visible-light colour scale of the toolkit and the ST colour scale side by
// side with their values, rebuilt each time it is shown. Main thread only.
class UISTColorViewController : public QDialog
{
public:
    explicit UISTColorViewController(QWidget* parent = nullptr);

    struct Stripe
    {
        QRectF rect;
        QColor color;
    };

    QSize sizeHint() const override { return QSize(1000, 400); }
    // The stripes for the legend's current width.
    QList<Stripe> lightStripes() const;
    QList<Stripe> stStripes() const;
    const QList<QLabel*>& labels() const { return labels_; }
    QPushButton* closeButton() const { return closeButton_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildScales();
    void addLabel(qreal x, qreal y, const QString& text);

    QList<QLabel*> labels_;
    QPushButton* closeButton_;
};

} // namespace corvana
