#include "ecgtools/util/Tolvane.h"

#include "ecgtools/util/EcgGzip.h"
#include "ecgtools/util/EcgRecord.h"
#include "ecgtools/util/UtilLog.h"
#include "platform/power/DisplaySleepAssertion.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QThread>
#include <QtMath>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>

namespace corvana {

namespace {

constexpr std::array<const char*, 13> kLeadNames = {
    "I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2", "V3", "V4", "V5", "V6", "All"};

// Regions whose mains supply runs at 60 Hz (ISO 3166-1 alpha-2).
constexpr std::array<const char*, 39> k60HzRegions = {
    "US", "AS", "AI", "AG", "AW", "BS", "BZ", "BM", "BR", "CA", "KY", "CO", "CR",
    "CU", "DO", "EC", "SV", "GY", "HT", "HN", "JP", "KP", "LR", "MX", "FM", "MS",
    "NI", "PA", "PE", "PR", "KN", "SA", "SR", "TW", "TT", "UM", "VE", "VG", "VI"};

constexpr float kKmPerMile = 1.609344f;
constexpr float kWalkingLimitMph = 5.0f;
constexpr float kOxygenPerMet = 3.5f;            // ml O2 / kg / min at rest
constexpr float kDefaultBodyWeightKg = 70.0f;
constexpr float kErgometerOxygenPerWatt = 12.0f; // ml O2 / min per watt (ACSM)
constexpr int kMainsDefaultHz = 50;
constexpr int kMains60Hz = 60;
constexpr const char* kAlertTitle = "Corvana";
constexpr const char* kSleepAssertionName = "Recording ECG for ST analisys.";
constexpr std::size_t kRecordValues = 8;

std::atomic<uint32_t> g_displaySleepAssertion{0};

QColor colorFromComponents(int r, int g, int b, float alpha)
{
    return QColor::fromRgbF(r / 255.0f, g / 255.0f, b / 255.0f, alpha);
}

QColor colorFromText(const QString& hex, float alpha)
{
    if (hex.size() < 6) {
        // User-edited settings can hold a cut colour; black keeps drawing defined.
        qCWarning(lcEcgUtil) << "Colour text" << hex << "has fewer than six hex digits; using black.";
        return QColor::fromRgbF(0, 0, 0, alpha);
    }
    return Tolvane::colorFromHEXStringwithR(hex.mid(0, 2), hex.mid(2, 2), hex.mid(4, 2), alpha);
}

QApplication* widgetApp()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

// The modal window shown on top of `widget`, if any (the newest one).
QWidget* presentedWindow(QWidget* widget)
{
    QWidget* presented = nullptr;
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() && child->isVisible() && child->isModal())
            presented = child;
    }
    return presented;
}

// Linear stretch of the ST scale between two wavelength stops.
float stretch(float st, float fromSt, float toSt, float fromNm, float toNm)
{
    return Tolvane::getTargetValueWith(st, fromSt, toSt, fromNm, toNm);
}

} // namespace

QColor Tolvane::colorFromHEXString(const QString& hex)
{
    return colorFromText(hex, 1.0f);
}

QColor Tolvane::colorFromHEXString(const QString& hex, float alpha)
{
    return colorFromText(hex, alpha);
}

QColor Tolvane::colorFromHEXStringwithR(const QString& r, const QString& g, const QString& b)
{
    return colorFromHEXStringwithR(r, g, b, 1.0f);
}

QColor Tolvane::colorFromHEXStringwithR(const QString& r, const QString& g, const QString& b, float alpha)
{
    return colorFromComponents(integerFromString(r), integerFromString(g), integerFromString(b), alpha);
}

int Tolvane::integerFromString(const QString& twoDigits)
{
    if (twoDigits.size() != 2)
        return 0;
    return 16 * oneStringInteger(twoDigits.mid(0, 1)) + oneStringInteger(twoDigits.mid(1, 1));
}

int Tolvane::oneStringInteger(const QString& digit)
{
    if (digit.isEmpty())
        return 0;
    const QChar c = digit.at(0).toUpper();
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return 10 + (c.unicode() - u'A');
    return 0;
}

QWidget* Tolvane::currentRootVC()
{
    if (!widgetApp())
        return nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->windowType() == Qt::Window && !top->parentWidget())
            return getCurrentVCFrom(top);
    }
    QWidget* active = QApplication::activeWindow();
    return active ? getCurrentVCFrom(active) : nullptr;
}

QWidget* Tolvane::getCurrentVCFrom(QWidget* widget)
{
    if (!widget)
        return nullptr;
    if (QWidget* presented = presentedWindow(widget))
        widget = presented;
    if (auto* tabs = qobject_cast<QTabWidget*>(widget); tabs && tabs->currentWidget())
        return getCurrentVCFrom(tabs->currentWidget());
    if (auto* stack = qobject_cast<QStackedWidget*>(widget); stack && stack->currentWidget())
        return getCurrentVCFrom(stack->currentWidget());
    return widget;
}

void Tolvane::alertWith(const QString& message, const QString& detail)
{
    QApplication* app = widgetApp();
    if (!app) {
        qCWarning(lcEcgUtil) << "No application to show the alert:" << QStringList{message, detail}.join(u' ').trimmed();
        return;
    }
    if (QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(app, [message, detail] { alertWith(message, detail); }, Qt::QueuedConnection);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::NoIcon, QString::fromLatin1(kAlertTitle), message,
                                QMessageBox::Ok, currentRootVC());
    box->setInformativeText(detail);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

QString Tolvane::leadName(int64_t index)
{
    if (index < 0 || index >= static_cast<int64_t>(kLeadNames.size()))
        return QString();
    return QString::fromLatin1(kLeadNames[static_cast<std::size_t>(index)]);
}

float Tolvane::treadmillMETsWithSpeed(float speedMph, float gradePercent)
{
    const float metresPerMinute = speedMph * 1000.0f * kKmPerMile / 60.0f;
    const bool running = speedMph >= kWalkingLimitMph;
    const double gradeFactor = running ? 0.009 : 0.018;
    const double speedFactor = running ? 0.2 : 0.1;
    return static_cast<float>((gradePercent * gradeFactor + speedFactor) * metresPerMinute / 3.5 + 1.0);
}

float Tolvane::METwithTreanmillSpeed(float speedKmh, float gradePercent)
{
    return treadmillMETsWithSpeed(speedKmh / kKmPerMile, gradePercent);
}

float Tolvane::ergometerMETsWithPower(float powerW, float bodyWeightKg)
{
    // No usable weight (0 when never entered; negative or not a number from a damaged archive)
    // counts as the standard body.
    const float weight = bodyWeightKg > 0.0f ? bodyWeightKg : kDefaultBodyWeightKg;
    return powerW * kErgometerOxygenPerWatt / (kOxygenPerMet * weight) + 1.0f;
}

float Tolvane::METwithErgometerPower(float powerW, float bodyWeightKg)
{
    return ergometerMETsWithPower(powerW, bodyWeightKg);
}

float Tolvane::powerBySpeed(float speedKmh, float slopePercent, float bodyWeightKg)
{
    if (bodyWeightKg == 0.0f)
        return 0.0f;
    const float mets = METwithTreanmillSpeed(speedKmh, slopePercent);
    return bodyWeightKg * (mets - 1.0f) * kOxygenPerMet / kErgometerOxygenPerWatt;
}

int32_t Tolvane::expectedPowerWithGenderMale(bool male, int32_t ageYears, float weightKg, float heightCm)
{
    // Du Bois body surface area.
    const auto bsa = static_cast<float>(0.007184 * std::pow(static_cast<double>(weightKg), double(0.425f))
                                        * std::pow(static_cast<double>(heightCm), double(0.725f)));
    const float a = male ? 136.141f : 86.641f;
    const float b = male ? 6.773f : 3.933f;
    const float c = male ? 0.916f : 0.346f;
    const float d = male ? 0.064f : 0.015f;
    const float watts = a * bsa + b - static_cast<float>(ageYears) * (c * bsa + d);
    auto result = static_cast<int32_t>(watts);
    const int32_t remainder = result % 10;
    if (remainder > 0)
        result += 10 - remainder;
    else
        result -= remainder;
    return result;
}

int64_t Tolvane::ageWithBirthday(const QDate& birthday, const QDate& at)
{
    const QDate reference = at.isValid() ? at : QDate::currentDate();
    int64_t age = reference.year() - birthday.year();
    if (reference.month() < birthday.month()
        || (reference.month() == birthday.month() && reference.day() < birthday.day()))
        --age;
    return age;
}

int64_t Tolvane::acInRegion()
{
    const QLocale locale;
    if (locale.territory() == QLocale::AnyTerritory)
        return kMainsDefaultHz;
    const QString code = QLocale::territoryToCode(locale.territory());
    const bool is60Hz = std::any_of(k60HzRegions.begin(), k60HzRegions.end(),
                                    [&code](const char* region) { return code == QLatin1String(region); });
    return is60Hz ? kMains60Hz : kMainsDefaultHz;
}

void Tolvane::disableScreenSleep()
{
    // A second call must not leave the first inhibit held for the life of the session.
    enableScreenSleep();
    const uint32_t id = corvana::DisplaySleepAssertion::create(
        QString::fromLatin1(corvana::DisplaySleepAssertion::kNoDisplaySleepType),
        QString::fromLatin1(kSleepAssertionName));
    g_displaySleepAssertion = id;
    if (id != 0)
        qCInfo(lcEcgUtil, "Disable screen sleep success.");
    else
        qCInfo(lcEcgUtil, "Debug");
}

void Tolvane::enableScreenSleep()
{
    const uint32_t id = g_displaySleepAssertion.exchange(0);
    if (id != 0)
        corvana::DisplaySleepAssertion::release(id);
}

QImage Tolvane::createImageWithColor(const QColor& color, const QSizeF& size)
{
    const QSize pixels = size.width() < 1 || size.height() < 1
                             ? QSize(1, 1)
                             : QSize(qCeil(size.width()), qCeil(size.height()));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

QImage Tolvane::scaleImage(const QImage& image, const QSizeF& size)
{
    if (size.isEmpty())
        return QImage();
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    QImage scaled(qCeil(size.width() * ratio), qCeil(size.height() * ratio), QImage::Format_ARGB32_Premultiplied);
    scaled.fill(Qt::transparent);
    scaled.setDevicePixelRatio(ratio);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), size), image);
    return scaled;
}

QPointF Tolvane::middlePointA(const QPointF& a, const QPointF& b)
{
    return QPointF((a.x() + b.x()) * 0.5, (a.y() + b.y()) * 0.5);
}

float Tolvane::printECGSecondsPaperWidth(float widthMm, float speedMmPerS, int64_t style)
{
    // Margins, calibration pulse and label columns of a printed row, in mm.
    float usable = widthMm - 2.0f - 5.0f;
    if (style == 0)
        usable = usable - 20.0f - 4.0f;
    usable -= 2.0f;
    return usable / speedMmPerS;
}

float Tolvane::getTargetValueWith(float value, float fromMin, float fromMax, float toMin, float toMax)
{
    return (value - fromMin) / (fromMax - fromMin) * (toMax - toMin) + toMin;
}

float Tolvane::waveLengthWithST(float st)
{
    if (std::isnan(st))
        return 530.0f;
    if (st >= 0.3f)
        return 640.0f;
    if (st <= -0.3f)
        return 440.0f;
    if (st <= -0.1f)
        return stretch(st, -0.3f, -0.1f, 440.0f, 470.0f);
    if (st <= -0.05f)
        return stretch(st, -0.1f, -0.05f, 470.0f, 490.0f);
    if (st < 0.0f)
        return stretch(st, -0.05f, 0.0f, 490.0f, 530.0f);
    if (st < 0.05f)
        return stretch(st, 0.0f, 0.05f, 530.0f, 580.0f);
    if (st < 0.1f)
        return stretch(st, 0.05f, 0.1f, 580.0f, 599.0f);
    return stretch(st, 0.1f, 0.3f, 599.0f, 640.0f);
}

QColor Tolvane::colorWithLight(float nm)
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    if (nm >= 380.0f && nm < 440.0f) {
        r = (440.0f - nm) / 60.0f;
        b = 1.0f;
    } else if (nm >= 440.0f && nm < 490.0f) {
        g = (nm - 440.0f) / 50.0f;
        b = 1.0f;
    } else if (nm >= 490.0f && nm < 510.0f) {
        g = 1.0f;
        b = (510.0f - nm) / 20.0f;
    } else if (nm >= 510.0f && nm < 580.0f) {
        r = (nm - 510.0f) / 70.0f;
        g = 1.0f;
    } else if (nm >= 580.0f && nm < 645.0f) {
        r = 1.0f;
        g = (645.0f - nm) / 65.0f;
    } else if (nm >= 645.0f && nm <= 780.0f) {
        r = 1.0f;
    }
    return QColor::fromRgbF(r, g, b, 1.0f);
}

QColor Tolvane::colorWithST(float stMv)
{
    return colorWithLight(waveLengthWithST(stMv));
}

float Tolvane::filterAveValue(float value, const std::vector<float>& history, uint64_t level)
{
    if (history.empty())
        return value;
    const uint64_t window = level >= 3 ? level : 2;
    const std::size_t taken = std::min<std::size_t>(history.size(), window - 1);
    float sum = value;
    for (std::size_t i = history.size() - taken; i < history.size(); ++i)
        sum += history[i];
    return sum / static_cast<float>(taken + 1);
}

float Tolvane::filterHRValue(float heartRate, const std::vector<float>& history)
{
    if (history.empty())
        return heartRate;
    const std::size_t taken = std::min<std::size_t>(history.size(), 4);
    float sum = 0.0f;
    for (std::size_t i = history.size() - taken; i < history.size(); ++i)
        sum += history[i];
    const float mean = sum / static_cast<float>(taken);
    const float ratio = heartRate / mean;
    return ratio < 0.8f || ratio > 1.14f ? mean : heartRate;
}

std::optional<QByteArray> Tolvane::converyECGFromECGs(const corvana::EcgBatch& batch, int16_t* swap,
                                                      int32_t swapLen)
{
    const std::optional<std::size_t> count = corvana::EcgRecord::sampleCount(batch);
    if (!count) {
        qCWarning(lcEcgUtil, "converyECGFromECGs: a stored lead is shorter than lead I; batch not stored.");
        return std::nullopt;
    }
    const std::size_t n = *count;
    if (!swap || swapLen < 0 || kRecordValues * n >= static_cast<std::size_t>(swapLen)) {
        qCWarning(lcEcgUtil, "converyECGFromECGs Failed: swap space is not enought, the shorts size must more "
                             "than points of number * 8");
        return std::nullopt;
    }
    for (std::size_t i = 0; i < n; ++i)
        corvana::EcgRecord::packSample(batch, i, swap + kRecordValues * i);
    return QByteArray(reinterpret_cast<const char*>(swap), static_cast<qsizetype>(n * corvana::EcgRecord::kBytes));
}

std::optional<corvana::EcgBatch> Tolvane::convertECGFromData(const uint8_t* bytes, uint64_t length)
{
    if (!bytes)
        return std::nullopt;
    if (length % corvana::EcgRecord::kBytes != 0) {
        qCWarning(lcEcgUtil, "Loadsize is wrong, Can NOT convert to ECGs.");
        return std::nullopt;
    }
    return corvana::EcgRecord::decode(bytes, static_cast<std::size_t>(length));
}

std::optional<QByteArray> Tolvane::ecg_compress(const corvana::EcgBatch& batch)
{
    return corvana::EcgGzip::compress(batch);
}

std::optional<corvana::EcgBatch> Tolvane::ecg_uncompress(const QByteArray& data)
{
    return corvana::EcgGzip::uncompress(data);
}

} // namespace corvana
