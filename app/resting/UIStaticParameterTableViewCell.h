#pragma once

#include <QString>
#include <QWidget>

#include <utility>

class QLabel;

namespace corvana {

// One row of the measurement table: the parameter's name, and its stored text split into
// number and unit. Main thread only.
class UIStaticParameterTableViewCell : public QWidget
{
    Q_OBJECT
public:
    UIStaticParameterTableViewCell(float scale, QWidget* parent = nullptr);

    void setKey(const QString& key);
    QString key() const { return key_; }
    // Every text replaces both shown parts, so a row never keeps another row's value.
    void setValue(const QString& value);
    QString value() const { return value_; }
    QLabel* keyLabel() const { return keyLabel_; }
    QLabel* valueLabel() const { return valueLabel_; }
    QLabel* unitLabel() const { return unitLabel_; }

    // Number and unit of a measurement text: split at its first "b", else "m", else "°"
    // ("72bpm" → "72", "bpm"); a text without a unit is all number.
    static std::pair<QString, QString> splitValue(const QString& text);

    static constexpr int kRowHeight = 70;

private:
    QString key_;
    QString value_;
    QLabel* keyLabel_;
    QLabel* valueLabel_;
    QLabel* unitLabel_;
};

} // namespace corvana
