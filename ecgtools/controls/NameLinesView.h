#pragma once

#include "ecgtools/controls/NameLines.h"

#include <QList>
#include <QWidget>

class QLabel;

namespace corvana {

// A name set by NameLines, one label a line, each line as high as its font needs so that no
// descender is cut; a shortened name has the whole of it as its tooltip. The view is as wide as
// its owner makes it and as high as its lines. Main thread.
class NameLinesView : public QWidget
{
    Q_OBJECT
public:
    NameLinesView(const char* colorHex, Qt::Alignment alignment, QWidget* parent = nullptr);

    // Sets the name in the view's width and at most `room` high.
    void showName(const QString& first, const QString& last, const QFont& font, const QFont& floor, qreal room);
    // The lines shown, top to bottom.
    QList<QLabel*> lines() const;
    const NameLines::Set& set() const { return set_; }

private:
    QLabel* lineLabel(int index);

    const char* colorHex_;
    Qt::Alignment alignment_;
    QList<QLabel*> labels_;
    NameLines::Set set_;
};

} // namespace corvana
