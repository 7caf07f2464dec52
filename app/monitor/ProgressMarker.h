#pragma once

#include <QWidget>

#include <functional>

namespace corvana {

class StoredObject;

// A marker of one event or blood-pressure result on the progress bar, standing at the x of the
// record's second. The event markers with their pop-overs and the blood-pressure bars derive
// from it; the bar keeps them by kind and finds a record's marker by identity. Main thread.
class ProgressMarker : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { STEvent, TopSTEvent, ManualEvent, SpO2Event, BPEvent, BPResult, MaxHREvent };
    // Makes the marker of a kind on the bar.
    using Factory = std::function<ProgressMarker*(Kind kind, QWidget* bar)>;

    ProgressMarker(Kind kind, QWidget* bar);

    Kind kind() const { return kind_; }
    StoredObject* record() const { return record_; }
    virtual void setRecord(StoredObject* record) { record_ = record; }
    // Run once the clinician has confirmed the delete.
    void setRemoveHandler(std::function<void()> handler) { removeHandler_ = std::move(handler); }
    // Runs the handler the first time only.
    void remove();
    // Opens the marker's pop-over; a new manual mark opens it at once.
    virtual void showDetail() {}

private:
    Kind kind_;
    StoredObject* record_ = nullptr;
    std::function<void()> removeHandler_;
};

} // namespace corvana
