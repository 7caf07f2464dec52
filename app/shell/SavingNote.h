#pragma once

#include <QLabel>

namespace corvana {

class MainScreenState;

// "Saving the test…" over the ECG panel while the recording of an ended phase or test is kept:
// on a disk slow to sync that takes seconds, in which the screen answers but nothing starts or
// ends a test. A press on End or Home meanwhile is answered on the note, each time. Main thread.
class SavingNote : public QLabel
{
    Q_OBJECT

public:
    static inline const QString kText = QStringLiteral("Saving the test…");

    // Centred on `panel`, a rectangle of the parent's, in the screen's scale.
    SavingNote(const MainScreenState& state, const QRect& panel, qreal scale, QWidget* parent);

private:
    // The note with `text`, wrapped within the panel and centred on it.
    void say(const QString& text);

    QRect panel_;
};

} // namespace corvana
