#include "ecgtools/review/UIECGSettingsView.h"

#include "ecgtools/controls/ControlsLog.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/review/UIECGSettingsControlTable.h"
#include "ecgtools/review/UIECGSettingsPreview.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace corvana {

namespace {

const std::array<QString, 4> kComponentSuffixes = {QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B"),
                                                   QStringLiteral("A")};
const QString kWidthSuffix = QStringLiteral("Width");

const std::array<UIECGSettingsView::Entry, 5> kEntries = {{
    {"ECGLine", "ECG Line", {0, 0, 0, 1}, 1.8f},
    {"Bg1mm", "Bg 1mm lines", {0.93f, 0.93f, 0.94f, 0.9f}, 1.0f},
    {"Bg5mm", "Bg 5mm lines", {0.72f, 0.70f, 0.84f, 0.7f}, 1.2f},
    {"Bg10mm", "Bg 10mm lines", {0.58f, 0.72f, 0.73f, 1.0f}, 2.0f},
    {"BgColorPixPermm", "Bg Color & PixPermm", {1, 1, 1, 1}, 6.2f},
}};

// Defaults are filled in this order.
const std::array<const char*, 5> kFillOrder = {"Bg1mm", "Bg5mm", "Bg10mm", "BgColorPixPermm", "ECGLine"};

std::array<float, 4> componentsOf(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return {static_cast<float>(rgb.redF()), static_cast<float>(rgb.greenF()), static_cast<float>(rgb.blueF()),
            static_cast<float>(rgb.alphaF())};
}

std::optional<double> numberOf(const QVariant& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace

std::span<const UIECGSettingsView::Entry> UIECGSettingsView::entries()
{
    return kEntries;
}

UIECGSettingsView::UIECGSettingsView(const QRectF& frame, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(corvana::widgetRect(frame));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    m_preview = new UIECGPreview(QRectF(), this);
    m_controlView = new UIECGControlTableView(QRectF(), this);
    layoutParts();
    m_preview->setSettings(this);
    m_controlView->setSettingsView(this);
    m_controlView->setHandler([this](const QString& key, const QColor& color, double width) {
        setWidth(width, color, key);
        m_preview->redraw();
    });
    setDefaultDictionary();
}

void UIECGSettingsView::layoutParts()
{
    // The strip keeps its height; the table takes the rest above the bottom margin.
    m_preview->setGeometry(0, 0, width(), kPreviewHeight);
    m_controlView->setGeometry(0, kPreviewHeight, width(), std::max(0, height() - kPreviewHeight - kBottomMargin));
}

void UIECGSettingsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

QVariantMap& UIECGSettingsView::dictionary() const
{
    return m_controlView->lineDictionary();
}

void UIECGSettingsView::setDefaultDictionary(const QVariantMap& dictionary)
{
    m_controlView->setLineDictionary(dictionary);
    dropUnusableValues();
    for (const char* name : kFillOrder) {
        const QString key = QString::fromLatin1(name);
        const auto entry = std::find_if(kEntries.begin(), kEntries.end(),
                                        [&key](const Entry& e) { return key == QLatin1String(e.name); });
        fillMissing(key, entry->width, entry->rgba);
    }
    m_controlView->reloadData();
    m_preview->redraw();
}

void UIECGSettingsView::dropUnusableValues()
{
    QVariantMap& d = dictionary();
    for (const Entry& entry : kEntries) {
        const QString name = QString::fromLatin1(entry.name);
        for (const QString& suffix : kComponentSuffixes) {
            if (d.contains(name + suffix) && !numberOf(d.value(name + suffix))) {
                qCWarning(lcControls) << "Display setting" << name + suffix << "is no number; using the default.";
                d.remove(name + suffix);
            }
        }
        const QString widthKey = name + kWidthSuffix;
        if (!d.contains(widthKey))
            continue;
        const std::optional<double> width = numberOf(d.value(widthKey));
        if (!width || !acceptsWidth(name, *width)) {
            qCWarning(lcControls) << "Display setting" << widthKey << "=" << d.value(widthKey)
                                  << "is no usable width; using the default.";
            d.remove(widthKey);
        }
    }
}

QVariantMap UIECGSettingsView::currentSettings() const
{
    return dictionary();
}

bool UIECGSettingsView::acceptsWidth(const QString& key, double width)
{
    if (!std::isfinite(width) || width < 0)
        return false;
    return key != kBgColorPixPermm || width > 0;
}

bool UIECGSettingsView::setWidth(double width, const QColor& color, const QString& key)
{
    QVariantMap& d = dictionary();
    const std::array<float, 4> components = componentsOf(color);
    for (std::size_t i = 0; i < components.size(); ++i)
        d.insert(key + kComponentSuffixes[i], components[i]);
    if (!acceptsWidth(key, width)) {
        qCWarning(lcControls) << "Width" << width << "refused for" << key << "; keeping" << widthWithKey(key);
        return false;
    }
    d.insert(key + kWidthSuffix, static_cast<float>(width));
    return true;
}

void UIECGSettingsView::checkDefaultKey(const QString& key, double defaultWidth, const QColor& defaultColor)
{
    fillMissing(key, defaultWidth, componentsOf(defaultColor));
}

void UIECGSettingsView::fillMissing(const QString& key, double width, const std::array<float, 4>& rgba)
{
    QVariantMap& d = dictionary();
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        if (!d.contains(key + kComponentSuffixes[i]))
            d.insert(key + kComponentSuffixes[i], rgba[i]);
    }
    if (!d.contains(key + kWidthSuffix))
        d.insert(key + kWidthSuffix, static_cast<float>(width));
}

double UIECGSettingsView::widthWithKey(const QString& key) const
{
    return dictionary().value(key + kWidthSuffix).toDouble();
}

QColor UIECGSettingsView::colorWithKey(const QString& key) const
{
    const QVariantMap& d = dictionary();
    std::array<float, 4> c{};
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = std::clamp(d.value(key + kComponentSuffixes[i]).toFloat(), 0.0f, 1.0f);
    return QColor::fromRgbF(c[0], c[1], c[2], c[3]);
}

} // namespace corvana
