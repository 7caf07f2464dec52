/*
 * Builds the report through its window, closes that window, moves the finished file to the wanted
 * path and counts its pages there. Failures come back as -1, an unreadable page count included.
 */
#include "tools/demo-run/DemoReportPdf.h"

#include "app/report/UIReportViewController.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace corvana {

namespace {

// The page tree's count, as the PDF writer put it down in the file's tail.
int pagesOf(const QString& path)
{
    constexpr qint64 kTail = 64 * 1024;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(std::max<qint64>(0, file.size() - kTail)))
        return -1;
    const QByteArray pdf = file.readAll();
    const qsizetype tree = pdf.lastIndexOf("/Type /Pages");
    const qsizetype count = tree < 0 ? -1 : pdf.indexOf("/Count ", tree);
    if (count < 0)
        return -1;
    // Anchored at the /Count found after the last page tree: "/Count 12" gives 12.
    static const QRegularExpression number(QStringLiteral(R"(^/Count (\d+))"));
    const QRegularExpressionMatch found = number.match(QString::fromLatin1(pdf.mid(count, 20)));
    return found.hasMatch() ? found.captured(1).toInt() : -1;
}

} // namespace

int DemoReportPdf::write(StressTest& test, QWidget* screen, const QString& path)
{
    UIReportViewController* report = UIReportViewController::present(&test, screen);
    QString error;
    const QString written = report->buildPDF(&error);
    // Closed before the result is checked, so a failed build leaves no window open.
    report->cancelButtonAction();
    if (written.isEmpty()) {
        qWarning("demo-run: %s", qPrintable(error));
        return -1;
    }
    if (QFileInfo(written).absoluteFilePath() != QFileInfo(path).absoluteFilePath()) {
        // QFile::rename() does not overwrite, so an earlier report is removed first.
        QFile::remove(path);
        if (!QFile::rename(written, path) && !(QFile::copy(written, path) && QFile::remove(written)))
            return -1;
    }
    return pagesOf(path);
}

} // namespace corvana
