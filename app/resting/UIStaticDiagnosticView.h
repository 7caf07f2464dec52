#pragma once

#include "ecgtools/controls/StandardFramedView.h"

class QLabel;
class QTextEdit;

namespace corvana {

// The editable diagnosis of a pre-test phase, titled "Comment", with the flag that records
// whether the clinician changed it (typing, or a term added). Main thread only.
class UIStaticDiagnosticView : public StandardFramedView
{
    Q_OBJECT
public:
    UIStaticDiagnosticView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    // Shows a text; the flag stays as it is.
    void setDiagnosticText(const QString& text);
    // Appends " term" unless the text already holds it (case ignored, anywhere in the text);
    // true when it appended.
    bool tryAddDiagnosticText(const QString& term);
    QTextEdit* diagnosticTextView() const { return diagnosticTextView_; }
    bool changedByDoctor() const { return changedByDoctor_; }
    void setChangedByDoctor(bool changed) { changedByDoctor_ = changed; }

private:
    // Font, colour and line spacing over the whole text, set without counting as an edit.
    void showStyled(const QString& text);

    float scale_;
    bool changedByDoctor_ = false;
    bool settingText_ = false;
    QLabel* nameLabel_;
    QTextEdit* diagnosticTextView_;
};

} // namespace corvana
