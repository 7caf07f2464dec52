#include "ecgtools/controls/StandardFonts.h"

#include <QtMath>

#include <algorithm>
#include <array>

namespace corvana {

namespace {

struct FaceName
{
    const char* name;
    StandardFonts::Face face;
};

constexpr std::array<FaceName, 9> kFaceNames = {{
    {"PingFangSC-Regular", StandardFonts::Face::Regular},
    {"PingFangSC-Medium", StandardFonts::Face::Medium},
    {"PingFangSC-SemiBold", StandardFonts::Face::SemiBold},
    {"PingFangSC-Semibold", StandardFonts::Face::SemiBold},
    {"PingFangSC-Thin", StandardFonts::Face::Thin},
    {"HelveticaNeue", StandardFonts::Face::Helvetica},
    {"HelveticaNeue-Bold", StandardFonts::Face::HelveticaBold},
    {"DINCondensed-Bold", StandardFonts::Face::Condensed},
    {"DIN Condensed", StandardFonts::Face::Condensed},
}};

QFont::Weight weightOf(StandardFonts::Face face)
{
    switch (face) {
    case StandardFonts::Face::Thin: return QFont::Light;
    case StandardFonts::Face::Medium: return QFont::Medium;
    case StandardFonts::Face::SemiBold: return QFont::DemiBold;
    case StandardFonts::Face::HelveticaBold:
    case StandardFonts::Face::Condensed: return QFont::Bold;
    case StandardFonts::Face::Regular:
    case StandardFonts::Face::Helvetica: break;
    }
    return QFont::Normal;
}

} // namespace

QFont StandardFonts::font(Face face, qreal size)
{
    const bool condensed = face == Face::Condensed;
    QFont f(QString::fromLatin1(condensed ? kCondensedFamily : kSansFamily));
    f.setWeight(weightOf(face));
    if (condensed)
        f.setStretch(QFont::Condensed);
    // Drawing units are the widgets' logical pixels, so the size is a pixel size.
    f.setPixelSize(std::max(1, qRound(size)));
    return f;
}

QFont StandardFonts::font(const QString& faceName, qreal size)
{
    const auto it = std::find_if(kFaceNames.begin(), kFaceNames.end(),
                                 [&faceName](const FaceName& f) { return faceName == QLatin1String(f.name); });
    return font(it == kFaceNames.end() ? Face::Regular : it->face, size);
}

} // namespace corvana
