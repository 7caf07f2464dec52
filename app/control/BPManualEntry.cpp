/*
 * Brings the dialog to a single outcome, either an accepted pressure or a cancel, whichever comes
 * first. Activity restarts one single-shot timer, whose timeout takes the same path as cancel.
 * Both outcomes go through finish, and finished_ then turns later calls into no-ops.
 */
#include "app/control/BPManualEntry.h"

#include <QRegularExpression>
#include <QTimer>

namespace corvana {

BPManualEntry::BPManualEntry(Handler handler, std::function<void()> cancelHandler, int autoCancelMs, QObject* parent)
    : QObject(parent)
    , handler_(std::move(handler))
    , cancelHandler_(std::move(cancelHandler))
    , autoCancelTimer_(new QTimer(this))
{
    autoCancelTimer_->setSingleShot(true);
    autoCancelTimer_->setInterval(autoCancelMs);
    connect(autoCancelTimer_, &QTimer::timeout, this, &BPManualEntry::cancel);
}

std::optional<std::pair<int, int>> BPManualEntry::accepted(const QString& systolic, const QString& diastolic)
{
    // The pattern is checked before the conversion, so toInt only sees two or three digits: 10 and
    // 299 pass, 09 and 300 do not.
    static const QRegularExpression pattern(QString::fromLatin1(kPattern));
    if (!pattern.match(systolic).hasMatch() || !pattern.match(diastolic).hasMatch())
        return std::nullopt;
    const int sys = systolic.toInt();
    const int dia = diastolic.toInt();
    // Equal values are accepted: 120/120 passes, 80/120 does not.
    if (sys < dia)
        return std::nullopt;
    return std::pair(sys, dia);
}

void BPManualEntry::appeared()
{
    restartAutoCancel();
}

void BPManualEntry::edited()
{
    restartAutoCancel();
}

void BPManualEntry::input(const QString& systolic, const QString& diastolic)
{
    if (finished_)
        return;
    restartAutoCancel();
    const auto pressure = accepted(systolic, diastolic);
    // A refused input leaves the dialog open, with its time already restarted.
    if (!pressure)
        return;
    // Finished before the handler runs, so a cancel triggered by closing the dialog does nothing.
    finish();
    if (handler_)
        handler_(pressure->first, pressure->second);
}

void BPManualEntry::cancel()
{
    if (finished_)
        return;
    finish();
    if (cancelHandler_)
        cancelHandler_();
}

void BPManualEntry::receivedResult()
{
    cancel();
}

bool BPManualEntry::autoCancelRunning() const
{
    return autoCancelTimer_->isActive();
}

void BPManualEntry::restartAutoCancel()
{
    if (!finished_)
        autoCancelTimer_->start();
}

void BPManualEntry::finish()
{
    finished_ = true;
    autoCancelTimer_->stop();
    emit closeRequested();
}

} // namespace corvana
