#pragma once

#include "libs/stagora/ProtocolTypes.h"

#include <QStringList>
#include <QWidget>

class QLabel;

namespace corvana {

// The stage table's two-row column header. Its columns stand over the stage row's fields:
// the stage label over the number, one unit each for time and the loads, two for the time
// to target (or, in the pre-test table, the stored time), two each for blood pressure and
// print with their first and repeat times below. A treadmill table is ten units wide, an
// ergometer table nine.
// Main thread only.
class ProTableHeaderView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTreadmillUnits = 10;
    static constexpr int kErgometerUnits = 9;

    ProTableHeaderView(const QRect& frame, DeviceType stressType, bool isPretest, QWidget* parent = nullptr);
    // A placeholder with a zero frame until the stage table builds the real one.
    explicit ProTableHeaderView(QWidget* parent = nullptr);

    DeviceType stressType() const { return m_stressType; }
    bool isPretest() const { return m_isPretest; }
    QStringList superstratums() const { return m_superstratums; }
    QStringList substratums() const { return m_substratums; }
    int columnCount() const { return m_columnCount; }
    // One column unit.
    qreal elementWidth() const { return m_elementWidth; }

    // Fills the texts and adds the labels; each run adds new labels.
    void buildHeader();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool isTreadmill() const { return m_stressType != DeviceType::Ergometer; }
    void fillTexts();
    void addRow(const QStringList& texts, qreal top, qreal height, int firstWide, bool onlyFirstWide);
    void addLabel(const QString& text, const QRectF& frame);

    DeviceType m_stressType = DeviceType::Ergometer;
    bool m_isPretest = false;
    QStringList m_superstratums;
    QStringList m_substratums;
    int m_columnCount = kTreadmillUnits;
    qreal m_elementWidth = 0;
};

} // namespace corvana
