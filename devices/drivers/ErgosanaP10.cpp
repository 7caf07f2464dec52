#include "devices/drivers/ErgosanaP10.h"

#include "devices/BinaryDecimalHex.h"
#include "devices/FileManagerTool.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcErgosana, "corvana.devices.ergosana")

namespace {

bool isFrameLetter(QChar c)
{
    return c == u'B' || c == u'n' || c == u'O' || c == u'U';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Whether text could be the start of a frame: a letter, digits, then the CR.
bool couldBeFrame(QStringView text)
{
    for (qsizetype i = 0; i < text.size() && i < ErgosanaP10::kFrameChars; ++i) {
        const QChar c = text[i];
        const bool ok = i == 0 ? isFrameLetter(c) : i < 4 ? isDigit(c) : c == u'\r';
        if (!ok)
            return false;
    }
    return !text.isEmpty();
}

} // namespace

QString ErgosanaP10::result() const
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
    Reports reports;
    {
        std::scoped_lock lock(mutex_);
        if (auto text = BinaryDecimalHex::getDataForString(data))
            result_ += *text;
        fm().writeFileWithStr(QStringLiteral("befor dispose-> ") + result_);
        handleErgosanaReply(reports);
    }
    for (const auto& call : reports)
        report(call);
}

// Whole frames only; text that cannot begin a frame is dropped a character at a time, and
// the beginning of a frame that has not fully arrived waits for the rest.
void ErgosanaP10::handleErgosanaReply(Reports& reports)
{
    while (!result_.isEmpty()) {
        if (!couldBeFrame(result_)) {
            qCInfo(lcErgosana) << "dropped" << result_.left(1);
            result_.remove(0, 1);
            continue;
        }
        if (result_.size() < kFrameChars)
            return;
        handleFrame(result_[0], result_.mid(1, 3).toFloat(), reports);
        result_.remove(0, kFrameChars);
    }
}

void ErgosanaP10::handleFrame(QChar letter, float value, Reports& reports)
{
    if (letter == u'B') {
        reports.push_back([value](ZKStressPortDelegate& d) { d.onReceivedErgometerPowerWithPower(value); });
    } else if (letter == u'n') {
        reports.push_back([value](ZKStressPortDelegate& d) { d.onReceivedErgometerRpmWithRpm(value); });
    } else if (letter == u'O') {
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
