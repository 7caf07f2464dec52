#pragma once

#include <QDialog>
#include <QList>

#include <functional>

class QLabel;

namespace corvana {

class RecordedValues;
class StressTest;
class UIStandardButton;
class UIStandardCheckBoxButton;
class UIStandardInputTextField;
class UIStandardSelectButton;
class StandardStateButton;

// "Test Summary": the key values of one finished test, read-only except the resting blood
// pressure, which Confirm stores in the resting level before saving the test; a pressure typed
// incompletely is refused with a message. "ReCauculate
// ST" has the test recompute its extreme ST results and top ST events. The ST rows are a
// form without a source: nothing fills or stores them. Main thread.
class UIReportSummeryViewController : public QDialog
{
    Q_OBJECT
public:
    static constexpr qreal kDesignWidth = 2112;
    static constexpr qreal kDesignHeight = 1520;

    // Values come from `recorded` (the data manager by default); the scale is the UI scale
    // factor by default.
    explicit UIReportSummeryViewController(const RecordedValues* recorded = nullptr, float scale = 0,
                                           QWidget* parent = nullptr);

    QSize preferredContentSize() const;
    void setTest(StressTest* test);
    StressTest* test() const { return test_; }
    void setChangedHandler(std::function<void()> handler) { changedHandler_ = std::move(handler); }
    // Fills the basic information from the test; nothing without a test.
    void reloadFromTest();

    void resetButtonAction();
    void confirmButtonAction();
    void cancelButtonAction();

    UIStandardInputTextField* hrStaticInput() const { return hrStaticInput_; }
    UIStandardInputTextField* maxHRInput() const { return maxHRInput_; }
    UIStandardInputTextField* sysStaticInput() const { return sysStaticInput_; }
    UIStandardInputTextField* diaStaticInput() const { return diaStaticInput_; }
    UIStandardInputTextField* maxSysInput() const { return maxSysInput_; }
    UIStandardInputTextField* maxDiaInput() const { return maxDiaInput_; }
    UIStandardInputTextField* hr_bpInput() const { return hr_bpInput_; }
    UIStandardInputTextField* pwc130Input() const { return pwc130Input_; }
    UIStandardInputTextField* pwc150Input() const { return pwc150Input_; }
    UIStandardInputTextField* pwc170Input() const { return pwc170Input_; }
    UIStandardInputTextField* loadMaxInput() const { return loadMaxInput_; }
    UIStandardInputTextField* metMaxInput() const { return metMaxInput_; }
    UIStandardButton* resetButton() const { return resetButton_; }
    const QList<UIStandardCheckBoxButton*>& stCheckBoxes() const { return stCheckBoxes_; }
    const QList<UIStandardInputTextField*>& stFields() const { return stFields_; }
    StandardStateButton* confirmButton() const { return confirmButton_; }
    StandardStateButton* cancelButton() const { return cancelButton_; }

private:
    struct Part
    {
        enum Kind { Text, Field } kind;
        QString text;
        qreal width;
        qreal height = 55;
        qreal gap = 10;
        UIStandardInputTextField** field = nullptr;
    };
    QRectF design(qreal x, qreal y, qreal width, qreal height) const;
    void buildControls();
    void buildBasicBlock(QWidget* block);
    void buildSTBlock(QWidget* block);
    // Lays the parts out left to right from x.
    void placeRow(QWidget* block, qreal x, qreal y, const QList<Part>& parts);
    QLabel* label(QWidget* parent, const QRectF& frame, const QString& text);

    const RecordedValues& recorded_;
    float scale_;
    StressTest* test_ = nullptr;
    std::function<void()> changedHandler_;
    QLabel* titleLabel_ = nullptr;
    UIStandardInputTextField* hrStaticInput_ = nullptr;
    UIStandardInputTextField* maxHRInput_ = nullptr;
    UIStandardInputTextField* sysStaticInput_ = nullptr;
    UIStandardInputTextField* maxSysInput_ = nullptr;
    UIStandardInputTextField* diaStaticInput_ = nullptr;
    UIStandardInputTextField* maxDiaInput_ = nullptr;
    UIStandardInputTextField* hr_bpInput_ = nullptr;
    UIStandardInputTextField* pwc130Input_ = nullptr;
    UIStandardInputTextField* pwc150Input_ = nullptr;
    UIStandardInputTextField* pwc170Input_ = nullptr;
    UIStandardInputTextField* loadMaxInput_ = nullptr;
    UIStandardInputTextField* metMaxInput_ = nullptr;
    UIStandardButton* resetButton_ = nullptr;
    QList<UIStandardCheckBoxButton*> stCheckBoxes_;
    QList<UIStandardSelectButton*> leadButtons_;
    QList<UIStandardInputTextField*> stFields_;
    StandardStateButton* cancelButton_ = nullptr;
    StandardStateButton* confirmButton_ = nullptr;
};

} // namespace corvana
