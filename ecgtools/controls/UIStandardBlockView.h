#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>

class QLabel;

namespace corvana {

class StandardFramedView;

// Groups the controls of one settings or editor section under a title. The title's white
// band is laid over the frame's top edge so the border reads as broken by the title.
// Main thread only.
class UIStandardBlockView : public QWidget
{
    Q_OBJECT
public:
    UIStandardBlockView(const QRectF& frame, float scale = 1.0f, QWidget* parent = nullptr);

    void setBlockName(const QString& name);
    QString blockName() const { return m_blockName; }

    QLabel* nameLabel() const { return m_nameLabel; }
    StandardFramedView* blockView() const { return m_blockView; }
    float screenRatio() const { return m_screenRatio; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF blockFrame() const;

    float m_screenRatio;
    StandardFramedView* m_blockView;
    QLabel* m_nameLabel;
    QString m_blockName;
};

} // namespace corvana
