#pragma once

#include <QWidget>

class QLabel;

namespace corvana {

// One interval bar of the wave mark editor: a double-headed arrow between two marks with its
// name and length in milliseconds above it. Shows only; main thread only.
class UIStaticAnalisysValueView : public QWidget
{
    Q_OBJECT
public:
    // The label lives in `parent` beside the bar, as it is wider than a short bar.
    UIStaticAnalisysValueView(const QString& name, float msPerPix, float y, float scale, QWidget* parent);

    QString name() const { return name_; }
    float msPerPix() const { return msPerPix_; }
    // From x over width points at the bar's own y; the label follows.
    void setSpan(double x, double width);
    QString text() const;
    // Where the label is, in the parent's points; the editor may move it off the traces.
    QRect nameRect() const;
    void moveName(const QPoint& topLeft);
    // With its label; hidden while the marks have nothing to measure.
    void setShown(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    float msPerPix_;
    float scale_;
    double y_;
    QLabel* nameLabel_;
};

} // namespace corvana
