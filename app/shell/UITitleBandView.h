#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace corvana {

// The title band across the top of the main screen. Holding a press on it for a second opens
// the hidden menu of the tool screens. Main thread only.
class UITitleBandView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 1000;

    explicit UITitleBandView(QWidget* parent = nullptr);

    void setLongPressHandler(std::function<void()> handler) { longPressHandler_ = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QTimer press_;
    std::function<void()> longPressHandler_;
};

} // namespace corvana
