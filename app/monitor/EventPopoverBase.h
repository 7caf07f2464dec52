#pragma once

#include "app/monitor/ProgressMarker.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

class QPushButton;

namespace corvana {

// What every event pop-over shares: it opens below its marker and closes at a press on the
// screen outside it (not in its own questions or lists), asks before it deletes and prints
// the event's page. Delete and a successful print close it first and then act. It holds its
// event for as long as it is open: the bar draws its markers anew at every re-layout.
// Sizes are design points times the UI scale. Main thread.
class EventPopoverBase : public QWidget
{
    Q_OBJECT
public:
    struct Actions
    {
        const char* alertTitle;
        const char* alertMessage;
        const char* fileName;
        const char* jobName;
        const char* failureText;
    };

    EventPopoverBase(ProgressMarker* marker, const Actions& actions, const QSizeF& designSize, float scale);

    ProgressMarker::Kind kind() const { return held_->kind; }
    // The marker that shows the event now: the one that opened the pop-over or, once the bar
    // has laid itself out again, the one drawn in its place; nullptr when none shows it.
    ProgressMarker* marker() const;
    StoredObject* record() const { return held_->record; }
    const Actions& actions() const { return actions_; }
    // The print button shows "print_enable" (it is always selected), else "print_disable".
    void setMyBundle(const QString& bundle);
    // The marker's rectangle in screen coordinates: the pop-over opens below it.
    void setFromViewRect(const QRect& rect);
    QRect fromViewRect() const { return fromViewRect_; }

    QPushButton* printButton() const { return printButton_; }
    QPushButton* deleteButton() const { return deleteButton_; }
    // Asks first; "Remove" closes the pop-over and then removes the event.
    void deleteAction();
    // The open delete question, if any.
    QMessageBox* confirmation() const { return confirmation_; }
    void printButtonAction();

protected:
    float scale() const { return scale_; }
    QLabel* addLabel(const QRectF& designRect, const QFont& font, const char* colour, const QString& text);
    void placeDeleteButton(const QRectF& designRect, float cornerRadius);
    // Runs before the page is made: the page shows what the pop-over holds.
    virtual void willPrint() {}
    // Closes, then runs `then` once the pop-over has gone.
    void closeThen(std::function<void()> then);
    // Closes, then runs `then` with the marker that shows the event by then, or nullptr.
    void closeThenOnMarker(std::function<void(ProgressMarker*)> then);
    // Removes the event once, through the marker that shows it now.
    void removeEvent() { held_->remove(); }
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void removeConfirmed();

    // The event as the pop-over holds it, shared with the steps that run once it has closed.
    // The store keeps one object per record while it is open, so the record outlives any marker.
    struct Held
    {
        ProgressMarker::Kind kind;
        StoredObject* record;
        QPointer<ProgressMarker> opener;
        QPointer<QWidget> bar;
        bool removed = false;

        ProgressMarker* marker() const;
        void remove();
    };

    std::shared_ptr<Held> held_;
    Actions actions_;
    float scale_;
    QRect fromViewRect_;
    QPushButton* printButton_;
    QPushButton* deleteButton_;
    QPointer<QMessageBox> confirmation_;
};

} // namespace corvana
