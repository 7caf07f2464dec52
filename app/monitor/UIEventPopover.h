#pragma once

#include "app/monitor/EventPopoverBase.h"

namespace corvana {

// The pop-over of an automatic event: the ST episode, an extreme-ST event, low SpO2, high
// blood pressure and the maximum heart rate, each with its title, value texts, Delete and
// Print. One class for the five kinds, told apart by the marker's kind. Main thread.
class UIEventPopover : public EventPopoverBase
{
    Q_OBJECT
public:
    UIEventPopover(ProgressMarker* marker, float scale);

    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* infoLabel() const { return infoLabel_; }
    // The rate-pressure product of a blood-pressure event; none for other kinds.
    QLabel* rppLabel() const { return rppLabel_; }

    // The texts of the record of a kind: the title and the value lines.
    static QString titleFor(ProgressMarker::Kind kind, StoredObject* record);
    static QStringList valuesFor(ProgressMarker::Kind kind, StoredObject* record, int stUnit);

private:
    void showRecord();

    QLabel* titleLabel_ = nullptr;
    QLabel* infoLabel_ = nullptr;
    QLabel* rppLabel_ = nullptr;
};

} // namespace corvana
