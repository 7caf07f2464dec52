#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <cstdint>

class QAbstractButton;
class QLabel;
class QScrollArea;

namespace corvana {

class BPResult;
class NameLinesView;
class Patient;
class RecordedValues;
class StressTest;
class StandardStateButton;
class UIReportBriefSTControlView;
class UIStandardInputTextView;
class UIStandardNameInputLabel;
class UIStandardNameValueLabel;
class UIStandardSelectButton;

// The summary of one test: binding a test writes the defaults of its summary values (heart
// rates, print blood pressures, maximum load, work capacity, Duke score; those of the recording
// only once it can be read) and saves it; the view is the on-screen form of those values and
// draws the summary page. Edits stay in the form until save(); the angina class, the Duke score
// and the ST print ticks reach the test at once, unsaved. Main thread.
class UIReportBriefView : public QWidget
{
    Q_OBJECT
public:
    // `frame` in screen pixels; the form is laid out on the design canvas times `scale` (the UI
    // scale factor by default). Values come from `recorded` (the data manager by default).
    explicit UIReportBriefView(const QRectF& frame, const RecordedValues* recorded = nullptr, float scale = 0,
                               QWidget* parent = nullptr);

    void setTest(StressTest* test);
    StressTest* test() const { return test_; }
    // The six extreme ST results, when the test has none yet.
    void reloadSummery();
    // Summary page `index` (from 0) on the base sheet; page number "number/total" when
    // number > 0. Null without a test or past the last summary page.
    QImage buildReportWithBase(const QImage& sheet, int number = 0, int total = 0, int index = 0) const;
    // How many pages the summary takes on paper of this size (pixels): long texts go on.
    int pageCount(const QSizeF& page) const;
    // Writes the settings file (phrase lists) and copies the form into the test; does not
    // save the test.
    void save();
    void moreButtonAction(QAbstractButton* sender);
    void tap();
    // The angina class picked: stored with its new Duke score in the test at once.
    void anginaPicked(const QString& text);
    // The resting pressure measured, corrected and stored elsewhere: the summary's resting
    // pressure takes it over, in the test (unsaved) and in the form.
    void takeRestingPressure();
    // The test's ST results in the ST rows again, as recomputed elsewhere; the rest of the
    // form keeps what is typed.
    void showSTResults();

    UIStandardNameValueLabel* nameLabel() const { return nameLabel_; }
    UIStandardNameValueLabel* durationLabel() const { return durationLabel_; }
    UIStandardNameValueLabel* protocolLabel() const { return protocolLabel_; }
    UIStandardNameValueLabel* maxMETLabel() const { return maxMETLabel_; }
    UIStandardNameInputLabel* hrRestInput() const { return hrRestInput_; }
    UIStandardNameInputLabel* maxHRInput() const { return maxHRInput_; }
    UIStandardNameInputLabel* bpRestSysInput() const { return bpRestSysInput_; }
    UIStandardNameInputLabel* bpRestDiaInput() const { return bpRestDiaInput_; }
    UIStandardNameInputLabel* bpMaxSysInput() const { return bpMaxSysInput_; }
    UIStandardNameInputLabel* bpMaxDiaInput() const { return bpMaxDiaInput_; }
    UIStandardNameInputLabel* predHRInput() const { return predHRInput_; }
    UIStandardNameInputLabel* precentPredHRInput() const { return precentPredHRInput_; }
    UIStandardNameInputLabel* hrbpInput() const { return hrbpInput_; }
    UIStandardNameInputLabel* maxloadInput() const { return maxloadInput_; }
    UIStandardNameInputLabel* maxSpeedInput() const { return maxSpeedInput_; }
    UIStandardNameInputLabel* maxGradeInput() const { return maxGradeInput_; }
    UIStandardNameInputLabel* pwc130() const { return pwc130_; }
    UIStandardNameInputLabel* pwc150() const { return pwc150_; }
    UIStandardNameInputLabel* pwc170() const { return pwc170_; }
    UIStandardNameInputLabel* duckInput() const { return duckInput_; }
    UIStandardSelectButton* duckSelectButton() const { return duckSelectButton_; }
    UIStandardInputTextView* testReasonInput() const { return testReasonInput_; }
    UIStandardInputTextView* stopReasonInput() const { return stopReasonInput_; }
    UIStandardInputTextView* medsInput() const { return medsInput_; }
    UIStandardInputTextView* findingInput() const { return findingInput_; }
    UIStandardInputTextView* conclusionInput() const { return conclusionInput_; }
    StandardStateButton* medsControlButton() const { return medsControlButton_; }
    StandardStateButton* conclusionButton() const { return conclusionButton_; }
    const QList<UIReportBriefSTControlView*>& stControlViews() const { return stControlViews_; }
    QWidget* contentView() const { return contentView_; }

    // The picture of the picker buttons ("more"); null for another name.
    static QImage picture(const QString& name, const QSizeF& size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRectF design(qreal x, qreal y, qreal width, qreal height) const;
    void buildForm(const QRectF& frame);
    void buildFreeTexts();
    // The width the scroll area shows beside its bar, in design units.
    qreal contentUnits() const;
    UIStandardNameInputLabel* inputRow(const QRectF& frame, qreal fieldX, qreal fieldWidth, const QString& name,
                                       const QString& unit);
    UIStandardNameValueLabel* valueRow(const QRectF& frame, const QString& name);
    QLabel* heading(qreal x, qreal y, qreal width, qreal height, const QString& text);
    // Binding: the defaults written into the test, then shown.
    void writeDefaults();
    // The defaults worked out from the recording, which must have been read.
    void writeRecordedDefaults();
    // The resting level's measured pressure into `into`, 0/0 without one.
    void copyMeasuredRest(BPResult& into) const;
    void showTest();
    void showName(const Patient* patient);
    // Everything from the header's second row down moved to lie `shift` under its place.
    void shiftRowsUnderName(int shift);
    // The header's columns placed so that each shows its values whole.
    void placeHeaderColumns();
    void showRatePressureAndShare();
    // Live updates of the product and share while the maxima are typed.
    void maxHRChanged(const QString& text);
    void maxSystolicChanged(const QString& text);
    QString shareText(double maxHR) const;
    // `text`, or "--" for a 0 the unread recording would have given.
    QString recordedText(float value, const QString& text) const;

    const RecordedValues& recorded_;
    float scale_;
    uint32_t stUnit_;
    StressTest* test_ = nullptr;
    bool unread_ = false; // the test's recording could not be read
    QScrollArea* mainView_ = nullptr;
    QWidget* contentView_ = nullptr;
    UIStandardNameValueLabel* idLabel_ = nullptr;
    UIStandardNameValueLabel* nameLabel_ = nullptr;
    // The name's lines, the first beside its caption, the rows under it moved down by the others.
    NameLinesView* nameLines_ = nullptr;
    int nameShift_ = 0;
    UIStandardNameValueLabel* genderLabel_ = nullptr;
    UIStandardNameValueLabel* ageLabel_ = nullptr;
    UIStandardNameValueLabel* bodyLabel_ = nullptr;
    UIStandardNameValueLabel* durationLabel_ = nullptr;
    UIStandardNameValueLabel* protocolLabel_ = nullptr;
    UIStandardNameValueLabel* maxMETLabel_ = nullptr;
    UIStandardNameInputLabel* hrRestInput_ = nullptr;
    UIStandardNameInputLabel* maxHRInput_ = nullptr;
    UIStandardNameInputLabel* bpRestSysInput_ = nullptr;
    UIStandardNameInputLabel* bpRestDiaInput_ = nullptr;
    UIStandardNameInputLabel* bpMaxSysInput_ = nullptr;
    UIStandardNameInputLabel* bpMaxDiaInput_ = nullptr;
    UIStandardNameInputLabel* predHRInput_ = nullptr;
    UIStandardNameInputLabel* precentPredHRInput_ = nullptr;
    UIStandardNameInputLabel* hrbpInput_ = nullptr;
    UIStandardNameInputLabel* maxloadInput_ = nullptr;
    UIStandardNameInputLabel* maxSpeedInput_ = nullptr;
    UIStandardNameInputLabel* maxGradeInput_ = nullptr;
    UIStandardNameInputLabel* pwc130_ = nullptr;
    UIStandardNameInputLabel* pwc150_ = nullptr;
    UIStandardNameInputLabel* pwc170_ = nullptr;
    UIStandardNameInputLabel* duckInput_ = nullptr;
    UIStandardSelectButton* duckSelectButton_ = nullptr;
    UIStandardInputTextView* testReasonInput_ = nullptr;
    UIStandardInputTextView* stopReasonInput_ = nullptr;
    UIStandardInputTextView* medsInput_ = nullptr;
    UIStandardInputTextView* findingInput_ = nullptr;
    UIStandardInputTextView* conclusionInput_ = nullptr;
    UIStandardInputTextView* attendingInput_ = nullptr;
    StandardStateButton* testReasonControlButton_ = nullptr;
    StandardStateButton* stopReasonControlButton_ = nullptr;
    StandardStateButton* medsControlButton_ = nullptr;
    StandardStateButton* findingResultButton_ = nullptr;
    StandardStateButton* conclusionButton_ = nullptr;
    QList<UIReportBriefSTControlView*> stControlViews_;
};

} // namespace corvana
