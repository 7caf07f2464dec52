#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdlib>

namespace corvana::test {

// The ink of the review screen's selection box, which no printed page carries.
inline constexpr QRgb kSelectionBoxInk = qRgb(0x04, 0x7b, 0x7c);

// Counts the pixels of a region whose colour lies within `tolerance` of `rgb` on every
// channel (alpha ignored; transparent pixels never count).
inline int countColor(const QImage& image, const QRect& region, QRgb rgb, int tolerance = 24)
{
    const QRect r = region.intersected(image.rect());
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = qUnpremultiply(image.pixel(x, y));
            if (qAlpha(p) > 128 && std::abs(qRed(p) - qRed(rgb)) <= tolerance &&
                std::abs(qGreen(p) - qGreen(rgb)) <= tolerance && std::abs(qBlue(p) - qBlue(rgb)) <= tolerance)
                ++count;
        }
    return count;
}

// What a command-line tool (pdfinfo, pdftotext, …) prints. The tool runs to its end however
// long a loaded machine takes: a killed one leaves half-written files behind. A tool that does
// not start, crashes or fails is a test failure.
inline QString toolOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        ADD_FAILURE() << program.toStdString() << ' ' << arguments.join(u' ').toStdString() << " failed: "
                      << process.errorString().toStdString() << ' ' << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Saves the picture for a look at it when CORVANA_PAGE_PNG names a folder.
inline void keepForLooking(const QImage& image, const QString& name)
{
    const QByteArray folder = qgetenv("CORVANA_PAGE_PNG");
    if (!folder.isEmpty())
        image.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace corvana::test
