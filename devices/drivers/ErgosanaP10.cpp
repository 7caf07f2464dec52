#include "devices/drivers/ErgosanaP10.h"

#include <QLoggingCategory>

namespace corvana {

Q_LOGGING_CATEGORY(lcErgosana, "corvana.devices.ergosana")

namespace {

bool isFrameLetter(char c)
{
    return c == 'B' || c == 'n' || c == 'O' || c == 'U';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether the bytes could be the start of a frame: a letter, digits, then the CR.
bool couldBeFrame(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size() && i < ErgosanaP10::kFrameBytes; ++i) {
        const char c = bytes[i];
        const bool ok = i == 0 ? isFrameLetter(c) : i < 4 ? isDigit(c) : c == '\r';
        if (!ok)
            return false;
    }
    return !bytes.isEmpty();
}

} // namespace

QByteArray ErgosanaP10::result() const
{
    std::scoped_lock lock(mutex_);
    return result_;
}

std::optional<float> ErgosanaP10::p10SBP() const
{
    std::scoped_lock lock(mutex_);
    return p10SBP_;
}

std::optional<float> ErgosanaP10::p10DBP() const
{
    std::scoped_lock lock(mutex_);
    return p10DBP_;
}

const LetterCommandErgometer::Commands& ErgosanaP10::commands() const
{
    static const Commands commands{"W", {"D", "B"}, "S", 3, {"S", "U"}};
    return commands;
}

void ErgosanaP10::startBP()
{
    {
        std::scoped_lock lock(mutex_);
        p10SBP_.reset();
        p10DBP_.reset();
    }
    LetterCommandErgometer::startBP();
}

void ErgosanaP10::handleReceivedData(const QByteArray& data)
{
    logReceived(data);
    Reports reports;
    {
        std::scoped_lock lock(mutex_);
        result_ += data;
        handleErgosanaReply(reports);
    }
    for (const auto& call : reports)
        report(call);
}

// Whole frames only; bytes that cannot begin a frame are dropped one at a time (and counted
// in one log line), and the beginning of a frame that has not fully arrived waits for the rest.
void ErgosanaP10::handleErgosanaReply(Reports& reports)
{
    qsizetype dropped = 0;
    while (!result_.isEmpty()) {
        if (!couldBeFrame(result_)) {
            result_.remove(0, 1);
            ++dropped;
            continue;
        }
        if (result_.size() < kFrameBytes)
            break;
        handleFrame(result_[0], result_.mid(1, 3).toFloat(), reports);
        result_.remove(0, kFrameBytes);
    }
    if (dropped > 0)
        qCInfo(lcErgosana) << "dropped" << dropped << "bytes that begin no frame";
}

void ErgosanaP10::handleFrame(char letter, float value, Reports& reports)
{
    if (letter == 'B') {
        reports.push_back([value](ZKStressPortDelegate& d) { d.onReceivedErgometerPowerWithPower(value); });
    } else if (letter == 'n') {
        reports.push_back([value](ZKStressPortDelegate& d) { d.onReceivedErgometerRpmWithRpm(value); });
    } else if (letter == 'O') {
        p10SBP_ = value;
    } else {
        p10DBP_ = value;
    }
    if (p10SBP_ && p10DBP_) {
        const float sys = *p10SBP_;
        const float dia = *p10DBP_;
        reports.push_back([sys, dia](ZKStressPortDelegate& d) { d.onReceivedBPWithSysBP(sys, dia, 0); });
        p10SBP_.reset();
        p10DBP_.reset();
    }
}

} // namespace corvana
