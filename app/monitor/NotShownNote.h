#pragma once

#include <QLabel>
#include <QRect>

namespace corvana {

// Where a panel would draw a test's recording, the word that it is not shown: a card in the
// middle of that area, its text wrapped to the area's width. Hidden without a text.
// Main thread only.
class NotShownNote : public QLabel
{
    Q_OBJECT

public:
    // `area` in the panel's coordinates.
    NotShownNote(QWidget* panel, const QRect& area, float scale);

    void say(const QString& text);

private:
    QRect area_;
    int padding_;
};

} // namespace corvana
