#pragma once

#include <QColor>
#include <QPolygonF>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;

namespace corvana {

// What the two stage block kinds share: the name and METs lines at the top right, the dashed
// edges, the load profile from the start METs to the target METs, and a background whose ramp
// form is a horizontal gradient. Main thread.
class StageBlockView : public QWidget
{
    Q_OBJECT
public:
    StageBlockView(const QRectF& frame, float scale, QWidget* parent);

    bool gradualBg() const { return gradualBg_; }
    float met1Pix() const { return met1Pix_; }
    void setMet1Pix(float pixels) { met1Pix_ = pixels; }
    void setFrame(const QRectF& frame);

    QLabel* nameLabel() const { return nameLabel_; }
    QLabel* metLabel() const { return metLabel_; }
    // Where the name and METs lines paint their texts, in the block's coordinates.
    QList<QRect> headerTextRects() const;
    // From (0, start METs) to (the time to target, target METs) and on to the right edge; the
    // time to target as a share of the duration, none for a duration of 0.
    static QPolygonF profileLine(qreal width, qreal height, float met1Pix, float fromMET, float toMET,
                                 float timeToTarget, float duration);
    // Width of a text in a label's font.
    static qreal textWidth(const QLabel* label, const QString& text);
    // The first candidate the label paints whole; empty when none fits.
    static QString firstFitting(const QLabel* label, const QStringList& candidates);
    // "METs: 5": the METs line without its VO2, for a block too narrow for both.
    static QString metsOnlyText(float mets);
    // The part after the first blank ("1" of "Recovery 1"); empty when there is none or it leads.
    static QString afterFirstBlank(const QString& text);

protected:
    void setGradualBgFlag(bool gradual) { gradualBg_ = gradual; }
    // The profile to draw, if the block shows one.
    virtual std::optional<QPolygonF> profile() const = 0;
    virtual QColor backgroundColor() const = 0;
    // Called after a move or resize.
    virtual void frameChanged() {}
    float scale() const { return scale_; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutLines();
    qreal edgeWidth() const;
    void paintBackground(QPainter& painter) const;
    void paintEdges(QPainter& painter) const;

    float scale_;
    float met1Pix_ = 0.0f;
    bool gradualBg_ = false;
    QLabel* nameLabel_;
    QLabel* metLabel_;
};

} // namespace corvana
