// stcolor-gen: writes the ST colour scale picture that the global style object reads
// (resources/stColor.png, compiled into the app library as ":/stColor.png").
//
//   stcolor-gen [--out FILE]   write the picture (default: resources/stColor.png of the source tree)
//   stcolor-gen --check FILE   exit 1 when FILE's pixels differ from what it would write
//
// The reader takes column 0: the top row is +0.5 mV, the bottom row -0.5 mV, row r of H
// stands for 0.5 - r / H mV. Each row is filled with Tolvane::colorWithST of the level at
// its middle: the toolkit's one ST colour function (blue at -0.3 mV and below, green at
// 0, red at +0.3 mV and above), so the picture and the ST views share one scale.
//
// After changing the colour function, regenerate and commit:
//   cmake --build build --target stcolor-gen && build/bin/stcolor-gen
// `ctest -R stcolor_gen` checks that the committed picture is what the function makes.
#include "ecgtools/util/Tolvane.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstring>

namespace corvana {

namespace {

constexpr int kWidth = 8;
constexpr int kHeight = 1000;
constexpr double kTopMv = 0.5;

QImage scalePicture()
{
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    for (int row = 0; row < kHeight; ++row) {
        const double mV = kTopMv - (row + 0.5) / kHeight;
        const QRgb colour = Tolvane::colorWithST(static_cast<float>(mV)).rgb();
        for (int column = 0; column < kWidth; ++column)
            picture.setPixel(column, row, colour);
    }
    return picture;
}

int check(const char* path)
{
    const QImage committed = QImage(QString::fromLocal8Bit(path)).convertToFormat(QImage::Format_RGB32);
    if (committed != scalePicture()) {
        std::fprintf(stderr, "%s differs from the ST colour function; run stcolor-gen --out %s\n", path, path);
        return 1;
    }
    return 0;
}

} // namespace

} // namespace corvana

using namespace corvana;

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0)
        return check(argv[2]);
    const char* out = CORVANA_SOURCE_DIR "/resources/stColor.png";
    if (argc == 3 && std::strcmp(argv[1], "--out") == 0)
        out = argv[2];
    else if (argc != 1) {
        std::fprintf(stderr, "usage: stcolor-gen [--out FILE] | --check FILE\n");
        return 2;
    }
    if (!scalePicture().save(QString::fromLocal8Bit(out), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", out);
        return 1;
    }
    return 0;
}
