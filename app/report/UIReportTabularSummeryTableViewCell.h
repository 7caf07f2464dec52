#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace corvana {

class RecordedValues;
class StandardStateButton;
class StoredObject;
class StressTest;

// One row of the on-screen tabular summary: a pre-test phase or stage, or an event with a
// remove button. A confirmed removal deletes the event from its test and then calls
// `removeHandler`. Main thread.
class UIReportTabularSummeryTableViewCell : public QWidget
{
    Q_OBJECT
public:
    using RemoveHandler = std::function<void(UIReportTabularSummeryTableViewCell*)>;
    enum Label { Phase, Name, Time, SpeedOrPower, SlopeOrRPM, Met, HR, BP, RPP, SpO2, MaxST, Common, kLabels };

    UIReportTabularSummeryTableViewCell(const QRectF& frame, float scale, const RecordedValues& recorded,
                                        uint32_t stUnit, QWidget* parent = nullptr);

    void setLevel(StoredObject* level, const StressTest& test);
    void setEvent(StoredObject* event, const StressTest& test);
    StoredObject* level() const { return level_; }
    StoredObject* event() const { return event_; }
    void setBgColor(const QColor& color);
    QColor bgColor() const { return bgColor_; }
    void setRemoveHandler(RemoveHandler handler) { removeHandler_ = std::move(handler); }
    // Asks first; "Remove" deletes the event through its test.
    void removeButtonAction();

    QLabel* label(Label which) const { return labels_[which]; }
    StandardStateButton* removeButton() const { return removeButton_; }
    QWidget* bgView() const { return bgView_; }

    // The picture of the remove button ("remove"); null for another name.
    static QImage picture(const QString& name, const QSizeF& size);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fill(StoredObject* item, const StressTest& test);
    void layOut();
    // The comment shortened with an ellipsis to its column's width.
    void showComment();

    float scale_;
    const RecordedValues& recorded_;
    uint32_t stUnit_;
    StoredObject* level_ = nullptr;
    StoredObject* event_ = nullptr;
    QColor bgColor_ = Qt::white;
    RemoveHandler removeHandler_;
    QWidget* bgView_ = nullptr;
    QList<QLabel*> labels_;
    QString comment_;
    StandardStateButton* removeButton_ = nullptr;
};

} // namespace corvana
