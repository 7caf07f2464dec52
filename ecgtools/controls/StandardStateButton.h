#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QMarginsF>

#include <array>
#include <optional>

namespace corvana {

enum class ControlState { Normal, Highlighted, Disabled, Selected };

// The button face shared by the standard buttons: per-state background and foreground
// pictures and title colours (a state without its own falls back to the normal one), a
// face colour, rounded corners with an optional border drawn over the content, title
// insets and alignment. "Selected" is a plain flag the owner sets; a click never flips it
// here. A press released inside emits clicked(). Main thread only.
class StandardStateButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit StandardStateButton(const QRectF& frame, QWidget* parent = nullptr);

    void setFrame(const QRectF& frame);

    // With a left cap (points) the picture keeps its columns left of the cap at the left
    // end, the column at the cap stretches over the middle and the columns after it keep
    // their size at the right end; without one it is stretched over the whole button.
    void setBackgroundImage(const QImage& image, ControlState state, std::optional<qreal> leftCap = {});
    QImage backgroundImage(ControlState state) const;
    // Foreground picture, drawn at its own size before the title.
    void setImage(const QImage& image, ControlState state);
    QImage image(ControlState state) const;
    void setTitleColor(const QColor& color, ControlState state);
    QColor titleColor(ControlState state) const;
    void setTitle(const QString& title) { setText(title); }
    QString title() const { return text(); }

    void setTitleInsets(const QMarginsF& insets);
    QMarginsF titleInsets() const { return m_titleInsets; }
    void setContentAlignment(Qt::Alignment alignment);
    Qt::Alignment contentAlignment() const { return m_alignment; }

    void setFaceColor(const QColor& color);
    QColor faceColor() const { return m_faceColor; }
    void setCornerRadius(qreal radius);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setBorderColor(const QColor& color);
    QColor borderColor() const { return m_borderColor; }
    void setBorderWidth(qreal width);
    qreal borderWidth() const { return m_borderWidth; }
    void setClipsToBounds(bool clips);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    ControlState currentState() const;

    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Hooks for looks that depend on the size or on being enabled.
    virtual void frameChanged() {}
    virtual void enabledChanged() {}

private:
    struct Background
    {
        QImage image;
        std::optional<qreal> leftCap;
    };

    static std::size_t index(ControlState state) { return static_cast<std::size_t>(state); }
    const Background& backgroundFor(ControlState state) const;
    void drawBackground(QPainter& painter, const Background& background) const;

    std::array<Background, 4> m_backgrounds;
    std::array<QImage, 4> m_images;
    std::array<QColor, 4> m_titleColors;
    QMarginsF m_titleInsets;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    QColor m_faceColor;
    QColor m_borderColor;
    qreal m_cornerRadius = 0;
    qreal m_borderWidth = 0;
    bool m_clips = false;
    bool m_selected = false;
};

} // namespace corvana
