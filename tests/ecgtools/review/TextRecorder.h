#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QString>
#include <QTransform>

#include <vector>

namespace corvana::test {

// A paint device that keeps every text item drawn on it with its baseline point in
// device coordinates, to check which label went where.
class TextRecorder : public QPaintDevice
{
public:
    struct Item
    {
        QPointF position;
        QString text;
    };

    TextRecorder() : m_engine(m_items) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const std::vector<Item>& items() const { return m_items; }

    const Item* find(const QString& text) const
    {
        for (const Item& item : m_items)
            if (item.text == text)
                return &item;
        return nullptr;
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight: return 4000;
        case PdmWidthMM:
        case PdmHeightMM: return 1000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return 0x7fffffff;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(std::vector<Item>& items) : QPaintEngine(AllFeatures), m_items(items) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override
        {
            if (state.state() & DirtyTransform)
                m_transform = state.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            m_items.push_back({m_transform.map(p), item.text()});
        }
        Type type() const override { return User; }

    private:
        std::vector<Item>& m_items;
        QTransform m_transform;
    };

    std::vector<Item> m_items;
    mutable Engine m_engine;
};

} // namespace corvana::test
