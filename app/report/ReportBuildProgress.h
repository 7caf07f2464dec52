#pragma once

#include <QFont>
#include <QProgressDialog>
#include <QtGlobal>

class QWidget;

namespace corvana {

// How far the build of a report of `pages` pages got, over its window, with a Cancel: a report
// of a hundred pages takes minutes, and the window answers between its pages. Shown only once
// the build will take more than a moment. Main thread.
class ReportBuildProgress
{
public:
    static constexpr int kShowAfterMs = 1000;

    // In the window's own font.
    ReportBuildProgress(QWidget* window, qsizetype pages, const QFont& font);

    // Page `index` (from 0) is to be made next: shows it and lets the window answer. False once
    // the user cancelled.
    bool next(qsizetype index);

private:
    QProgressDialog dialog_;
};

} // namespace corvana
