#pragma once

#include <QLabel>

namespace corvana {

// A right-aligned caption whose runs of blanks leave gaps for numbers placed over it: each blank
// is drawn `blankWidth` wide whatever the installed font's blank, so the gaps stay where the
// numbers are. Main thread only.
class STCaptionLabel : public QLabel
{
public:
    STCaptionLabel(float blankWidth, QWidget* parent = nullptr);

    // The left edge of each word as drawn, in reading order.
    QList<qreal> wordPositions() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float blankWidth_;
};

} // namespace corvana
