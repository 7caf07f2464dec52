#pragma once

#include "ecgtools/controls/NSItemObject.h"
#include "ecgtools/controls/StandardStateButton.h"

#include <cstdint>
#include <functional>

namespace corvana {

// The standard pull-down: shows the current choice and opens its list below itself on the
// current root screen. A choice sets the title and the value, then reports the text.
// Setting the value in code changes neither the title nor reports anything.
// Main thread only.
class UIStandardSelectButton : public StandardStateButton
{
    Q_OBJECT
public:
    using ChangedHandler = std::function<void(const QString& text)>;

    UIStandardSelectButton(const QRectF& frame, float scale, QWidget* parent = nullptr);
    // Without a scale: warns and builds the half-scale look.
    explicit UIStandardSelectButton(const QRectF& frame, QWidget* parent = nullptr);

    void setStyle(int64_t style);
    int64_t style() const { return m_style; }
    void setAvailableItems(const NSItemObjects& items) { m_availableItems = items; }
    NSItemObjects availableItems() const { return m_availableItems; }
    void setInner(float inner) { m_inner = inner; }
    float inner() const { return m_inner; }
    void setCanSelectNone(bool can) { m_canSelectNone = can; }
    bool canSelectNone() const { return m_canSelectNone; }
    void setChangedHandler(ChangedHandler handler) { m_changedHandler = std::move(handler); }
    ChangedHandler changedHandler() const { return m_changedHandler; }
    float screenRatio() const { return m_screenRatio; }
    QImage bgImage() const { return m_bgImage; }

    // The click's action: opens the list.
    void buttonAction();
    // The entries the list offers: a blank entry (value -1) first when none may be chosen.
    NSItemObjects listItems() const;

    static constexpr float kNoneValue = -1.0f;
    static constexpr float kUnscaledScale = 0.5f;

private:
    void choose(const NSItemObject& item);

    float m_screenRatio;
    QImage m_bgImage;
    bool m_canSelectNone = false;
    float m_inner = 0;
    NSItemObjects m_availableItems;
    ChangedHandler m_changedHandler;
    int64_t m_style = 0;
};

} // namespace corvana
