/*
 * Shows build progress in a modal dialog whose range is fixed at construction; next is called
 * before each page and reports whether to go on.
 */
#include "app/report/ReportBuildProgress.h"

#include <QCoreApplication>

namespace corvana {

ReportBuildProgress::ReportBuildProgress(QWidget* window, qsizetype pages, const QFont& font)
    : dialog_(window)
{
    dialog_.setFont(font);
    dialog_.setWindowTitle(QCoreApplication::translate("ReportBuildProgress", "Report"));
    dialog_.setCancelButtonText(QCoreApplication::translate("ReportBuildProgress", "Cancel"));
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(kShowAfterMs);
    dialog_.setAutoReset(false);
    dialog_.setRange(0, int(pages));
}

bool ReportBuildProgress::next(qsizetype index)
{
    // With 12 pages, index 0 reads page 1 of 12 while the bar stays at 0, the pages already done.
    dialog_.setLabelText(QCoreApplication::translate("ReportBuildProgress", "Making page %1 of %2 of the report.")
                             .arg(index + 1)
                             .arg(dialog_.maximum()));
    // A window-modal dialog lets the events waiting be handled here, its Cancel among them.
    dialog_.setValue(int(index));
    // Read after setValue, so a Cancel handled during that call already stops this page.
    return !dialog_.wasCanceled();
}

} // namespace corvana
