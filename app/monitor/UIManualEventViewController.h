#pragma once

#include "app/monitor/EventPopoverBase.h"

class QTextEdit;

namespace corvana {

class ManualEvent;
class UIStandardSelectButton;

// The pop-over of the clinician's own mark: a symptom from the settings' list, a note, and
// Save, Delete and Print. A mark never saved is taken away when its pop-over closes; Print
// keeps the mark with what was typed. Main thread.
class UIManualEventViewController : public EventPopoverBase
{
    Q_OBJECT
public:
    UIManualEventViewController(ProgressMarker* marker, float scale);

    ManualEvent* event() const;
    UIStandardSelectButton* selectButton() const { return selectButton_; }
    QTextEdit* noteTextView() const { return noteTextView_; }
    QPushButton* saveButton() const { return saveButton_; }
    void saveAction();

protected:
    void willPrint() override;
    void hideEvent(QHideEvent* event) override;

private:
    // The typed symptom, note and print flag into the mark, which is then kept.
    void storeFields();

    UIStandardSelectButton* selectButton_;
    QTextEdit* noteTextView_;
    QPushButton* saveButton_;
    bool closed_ = false;
};

} // namespace corvana
