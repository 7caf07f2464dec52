#pragma once

#include "app/monitor/ProgressMarker.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

class QPushButton;

namespace corvana {

// What every event pop-over shares: it opens below its marker and closes at a press on the
// screen outside it (not in its own questions or lists), asks before it deletes and prints
// the event's page. Delete and a successful print close it first and then act. Sizes are
// design points times the UI scale. Main thread.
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

    ProgressMarker* marker() const { return marker_; }
    StoredObject* record() const { return marker_ ? marker_->record() : nullptr; }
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
    // Runs once the page is ready, before the pop-over closes to post it.
    virtual void willPrint() {}
    // Closes, then runs `then` once the pop-over has gone.
    void closeThen(std::function<void()> then);
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void removeConfirmed();

    QPointer<ProgressMarker> marker_;
    Actions actions_;
    float scale_;
    QRect fromViewRect_;
    QPushButton* printButton_;
    QPushButton* deleteButton_;
    QPointer<QMessageBox> confirmation_;
};

} // namespace corvana
