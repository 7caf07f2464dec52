#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <array>
#include <optional>
#include <span>

namespace corvana {

class UIECGPreview;
class UIECGControlTableView;

// Editor of the ECG display dictionary: colour and line width of the trace and of the
// 1, 5 and 10 mm grid lines, the paper colour and the paper resolution (points per mm),
// with a live preview strip above a five-row table. The dictionary holds 25 numbers,
// keyed by entry name + "R", "G", "B", "A" (0..1) or "Width". The owner loads the stored
// dictionary and reads `currentSettings()` back when the user saves.
// Main thread only.
class UIECGSettingsView : public QWidget
{
    Q_OBJECT
public:
    struct Entry
    {
        const char* name;
        const char* label;
        std::array<float, 4> rgba;
        float width;
        QColor color() const { return QColor::fromRgbF(rgba[0], rgba[1], rgba[2], rgba[3]); }
    };
    // The five entries in table order, with their defaults.
    static std::span<const Entry> entries();

    explicit UIECGSettingsView(const QRectF& frame, QWidget* parent = nullptr);

    // Edits a copy of `dictionary`; missing keys, and keys whose value is no usable number,
    // get their defaults; other keys stay.
    void setDefaultDictionary(const QVariantMap& dictionary = {});
    QVariantMap currentSettings() const;

    // Writes the entry's colour and width; a width that `acceptsWidth` refuses keeps the
    // old one (and the call answers false).
    bool setWidth(double width, const QColor& color, const QString& key);
    void checkDefaultKey(const QString& key, double defaultWidth, const QColor& defaultColor);
    double widthWithKey(const QString& key) const;
    QColor colorWithKey(const QString& key) const;

    // A line width must be a finite number not below 0; the paper resolution must be above
    // 0, since views divide by it.
    static bool acceptsWidth(const QString& key, double width);

    double ecgLineWidth() const { return widthWithKey(kECGLine); }
    QColor ecgColor() const { return colorWithKey(kECGLine); }
    double pixPermm() const { return widthWithKey(kBgColorPixPermm); }
    QColor ecgBackgroundColor() const { return colorWithKey(kBgColorPixPermm); }
    double bg1mmLineWidth() const { return widthWithKey(kBg1mm); }
    QColor bg1mmLineColor() const { return colorWithKey(kBg1mm); }
    double bg5mmLineWidth() const { return widthWithKey(kBg5mm); }
    QColor bg5mmLineColor() const { return colorWithKey(kBg5mm); }
    double bg10mmLineWidth() const { return widthWithKey(kBg10mm); }
    QColor bg10mmLineColor() const { return colorWithKey(kBg10mm); }

    UIECGPreview* preview() const { return m_preview; }
    UIECGControlTableView* controlView() const { return m_controlView; }

    static inline const QString kECGLine = QStringLiteral("ECGLine");
    static inline const QString kBg1mm = QStringLiteral("Bg1mm");
    static inline const QString kBg5mm = QStringLiteral("Bg5mm");
    static inline const QString kBg10mm = QStringLiteral("Bg10mm");
    static inline const QString kBgColorPixPermm = QStringLiteral("BgColorPixPermm");
    static constexpr int kPreviewHeight = 100;
    static constexpr int kBottomMargin = 50;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();
    QVariantMap& dictionary() const;
    void fillMissing(const QString& key, double width, const std::array<float, 4>& rgba);
    void dropUnusableValues();

    UIECGPreview* m_preview;
    UIECGControlTableView* m_controlView;
};

} // namespace corvana
