#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class QTextEdit;

namespace corvana {

// The small pop-over that explains the chosen maximum heart-rate formula. It opens below
// its anchor and closes on the next click outside.
// Main thread only.
class UISettingsMeasureHelpViewController : public QWidget
{
    Q_OBJECT
public:
    explicit UISettingsMeasureHelpViewController(float scale, QWidget* parent = nullptr);

    void setHelpString(const QString& help);
    QString helpString() const;
    // The anchor: a rectangle in `view`'s coordinates.
    void setFromView(QWidget* view) { fromView_ = view; }
    void setFromViewRect(const QRect& rect) { fromViewRect_ = rect; }

    // Fits the pop-over to its text.
    void viewDidAppear();
    // Shows it below the anchor.
    void present();

    QTextEdit* textViewer() const { return textViewer_; }

private:
    float scale_;
    QTextEdit* textViewer_;
    QPointer<QWidget> fromView_;
    QRect fromViewRect_;
};

} // namespace corvana
