#include "devices/drivers/TrackMaster.h"

#include "devices/FileManagerTool.h"
#include "devices/MainThreadTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace corvana {

namespace {

constexpr uint8_t kStart = 0xA1;
constexpr uint8_t kStopBelt = 0xA2;
constexpr uint8_t kSetSpeed = 0xA3;
constexpr uint8_t kSetGrade = 0xA4;
constexpr uint8_t kAskSpeed = 0xC1;
constexpr uint8_t kAskGrade = 0xC2;
constexpr uint8_t kSpeedAnswer = 0xD1;
constexpr uint8_t kGradeAnswer = 0xD2;
constexpr uint8_t kBeyondLimit = 0xBE;
constexpr uint8_t kDisabled = 0xBF;
constexpr float kMphPerKmh = 0.625f;
constexpr float kKmhPerMph = 1.6f;
// Status bytes left behind this long are worth a log line.
constexpr qsizetype kInvalidDataBytes = 10;

bool isAccepted(uint8_t b) { return b >= 0xB1 && b <= 0xB4; }
bool isStatus(uint8_t b) { return isAccepted(b) || b == kBeyondLimit || b == kDisabled; }
bool isAnswerStart(uint8_t b) { return isStatus(b) || b == kSpeedAnswer || b == kGradeAnswer; }

// Shortest decimal form with at least one decimal, as 5.0 or 2.5.
QString decimal(float v)
{
    QString text = QString::number(v);
    if (!text.contains(u'.') && !text.contains(u'e') && std::isfinite(v))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

TrackMaster::~TrackMaster() = default;

bool TrackMaster::isStop() const
{
    std::scoped_lock lock(mutex_);
    return isStop_;
}

bool TrackMaster::isStaticState() const
{
    std::scoped_lock lock(mutex_);
    return isStaticState_;
}

QByteArray TrackMaster::result() const
{
    std::scoped_lock lock(mutex_);
    return result_;
}

void TrackMaster::setSerialPort(std::shared_ptr<corvana::SerialPort> port)
{
    listenToSerialPort(std::move(port));
}

void TrackMaster::sendAsciiCommand(uint8_t command, const QByteArray& digits)
{
    sendBytes(QByteArray(1, char(command)) + digits);
}

void TrackMaster::startDeivce()
{
    sendAsciiCommand(kStart);
}

void TrackMaster::setLoad(float kmph, float grade)
{
    fm().writeFileWithStr(QStringLiteral("setSpeed:") + decimal(kmph) + QStringLiteral(",grade:") + decimal(grade));
    setTrackMasterSpeed(kmph);
    setTrackMasterGrade(grade);
}

void TrackMaster::setTrackMasterSpeed(float kmph)
{
    const bool crawling = kmph > 0.0f && kmph < kMinMovingSpeedKmh;
    if (crawling || kmph > kMaxSpeedKmh) {
        reportError(QStringLiteral("01"), QStringLiteral("Power Beyond the limit"));
        return;
    }
    // Below zero or not a number: the four digits have no form for it.
    const auto speed = checkedSetPoint(kmph, 0.0f, kMaxSpeedKmh, QStringLiteral("speed"), QStringLiteral("km/h"));
    if (!speed)
        return;
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", double(*speed * kMphPerKmh));
    const QStringList parts = QString::fromLatin1(text).split(u'.');
    const QByteArray digits = ("0" + parts[0].rightJustified(2, u'0') + parts.value(1, "0").left(1)).toLatin1();
    sendAsciiCommand(kSetSpeed, digits);
}

void TrackMaster::setTrackMasterGrade(float grade)
{
    // Below zero or not a number: the four digits have no form for it; the upper limit is the treadmill's own.
    const auto checked = checkedSetPoint(grade, 0.0f, std::numeric_limits<float>::infinity(), QStringLiteral("grade"),
                                         QStringLiteral("%"));
    if (!checked)
        return;
    grade = *checked;
    // Whole percent, sent in tenths: 2.5 % goes out as 0020.
    const int tenths = int(std::min(std::trunc(grade), 1000.0f)) * 10;
    if (tenths > kMaxGradeTenths || (grade > 0.0f && grade < kMinGradePercent)) {
        reportError(QStringLiteral("01"), QStringLiteral("Grade Beyond the limit"));
        return;
    }
    sendAsciiCommand(kSetGrade, QByteArray::number(tenths).rightJustified(4, '0'));
}

void TrackMaster::requestLoad()
{
    const auto now = std::chrono::steady_clock::now();
    {
        std::scoped_lock lock(mutex_);
        if (beforDate_ && now - *beforDate_ < kLoadQueryInterval)
            return;
        beforDate_ = now;
    }
    sendLoadRequest();
}

void TrackMaster::sendLoadRequest()
{
    fm().writeFileWithStr(QStringLiteral("---requestLode---"));
    setRequestGrade(-1.0f);
    setRequestSpeed(-1.0f);
    sendAsciiCommand(kAskSpeed);
    sendAsciiCommand(kAskGrade);
}

void TrackMaster::deviceState()
{
    setIsState(true);
    requestLoad();
}

void TrackMaster::stopStressDevice()
{
    {
        std::scoped_lock lock(mutex_);
        if (isStop_)
            return;
        isStop_ = true;
        // Rest seen in an earlier sequence says nothing about the belt now.
        isStaticState_ = false;
        if (!timer_) {
            timer_ = std::make_unique<MainThreadTimer>(kStopTickMs, [weak = weak_from_this()] {
                if (auto self = std::static_pointer_cast<TrackMaster>(weak.lock()))
                    self->stoping();
            });
        }
    }
    sendAsciiCommand(kSetSpeed, "0000");
    sendAsciiCommand(kSetGrade, "0000");
    timer_->start();
}

void TrackMaster::stoping()
{
    bool atRest = false;
    {
        std::scoped_lock lock(mutex_);
        atRest = isStaticState_ && isStop_;
        if (atRest) {
            isStop_ = false;
            timer_->stop();
        }
    }
    if (!atRest) {
        sendAsciiCommand(kAskSpeed);
        sendAsciiCommand(kAskGrade);
        return;
    }
    sendAsciiCommand(kStopBelt);
    setRequestGrade(-1.0f);
    setRequestSpeed(-1.0f);
}

void TrackMaster::handleReceivedData(const QByteArray& data)
{
    logReceived(data);
    Reports reports;
    {
        std::scoped_lock lock(mutex_);
        result_ += data;
        invalidLogged_ = false;
        for (;;) {
            while (!result_.isEmpty() && !isAnswerStart(uint8_t(result_[0])))
                result_.remove(0, 1);
            if (result_.isEmpty() || !(handleStatusByte(reports) || handleLoadAnswer(reports)))
                break;
        }
    }
    for (const auto& call : reports)
        report(call);
}

bool TrackMaster::handleStatusByte(Reports& reports)
{
    const auto head = uint8_t(result_[0]);
    if (!isStatus(head))
        return false;
    result_.remove(0, 1);
    if (isAccepted(head)) {
        reports.push_back([](ZKStressPortDelegate& d) { d.successfully(); });
    } else {
        if (isState())
            reports.push_back([](ZKStressPortDelegate& d) { d.deviceIsReadyWithIsReady(false); });
        const QString details = head == kBeyondLimit ? QStringLiteral("Beyond the limit") : QStringLiteral("disable instruction");
        reports.push_back([details](ZKStressPortDelegate& d) { d.onErrorWithCode(QStringLiteral("00"), details); });
    }
    if (result_.size() > kInvalidDataBytes)
        logInvalidData();
    return true;
}

// Once a received chunk: every status byte of a noisy chunk would otherwise log the rest again.
void TrackMaster::logInvalidData()
{
    if (invalidLogged_)
        return;
    invalidLogged_ = true;
    fm().writeFileWithStr(QStringLiteral("invalid data:") + loggedHex(result_));
}

// The four ASCII digits after D1 or D2 at the head; none when they are not digits.
std::optional<int> TrackMaster::answerDigits() const
{
    int value = 0;
    for (int i = 1; i < kAnswerBytes; ++i) {
        const auto c = uint8_t(result_[i]);
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool TrackMaster::handleLoadAnswer(Reports& reports)
{
    // Speed and grade come as one ten-byte answer to the two queries.
    if (result_.size() < 2 * kAnswerBytes)
        return false;
    if (uint8_t(result_[0]) == kSpeedAnswer && isState()) {
        reports.push_back([](ZKStressPortDelegate& d) { d.deviceIsReadyWithIsReady(true); });
        result_.clear();
        setIsState(false);
        return false;
    }
    bool consumed = false;
    for (const uint8_t kind : {kSpeedAnswer, kGradeAnswer}) {
        if (uint8_t(result_[0]) != kind || result_.size() < kAnswerBytes)
            continue;
        const auto digits = answerDigits();
        if (!digits) {
            // An unreadable answer would otherwise block every later one.
            logInvalidData();
            result_.remove(0, kAnswerBytes);
            return true;
        }
        if (kind == kSpeedAnswer)
            setRequestSpeed(float(*digits) / 10.0f * kKmhPerMph);
        else
            setRequestGrade(float(*digits) / 10.0f);
        result_.remove(0, kAnswerBytes);
        consumed = true;
    }
    if (!consumed)
        return false;
    float speed = requestSpeed();
    const float grade = requestGrade();
    if (isStop_) {
        isStaticState_ = speed == 0.0f && grade == 0.0f;
    } else if (speed != -1.0f && grade != -1.0f) {
        char tenth[32];
        std::snprintf(tenth, sizeof tenth, "%.1f", double(speed));
        speed = std::strtof(tenth, nullptr);
        setRequestSpeed(speed);
        fm().writeFileWithStr(QStringLiteral("sendDelegateSpeed:") + decimal(speed) + QStringLiteral(" grade:") + decimal(grade));
        reports.push_back([speed, grade](ZKStressPortDelegate& d) { d.onReceivedTreadmillLoadWithSpeed(speed, grade); });
    }
    return true;
}

} // namespace corvana
