#pragma once

#include <QFont>
#include <QString>

namespace corvana {

// The one place where the design's font faces become installed fonts. The design uses
// PingFang SC, Helvetica Neue and DIN Condensed, which Linux does not ship; they map to
// Noto Sans CJK SC (same Latin and CJK coverage as PingFang) and DejaVu Sans Condensed.
// Sizes are in drawing units (the controls' points), kept as given.
class StandardFonts
{
public:
    enum class Face {
        Regular,        // "PingFangSC-Regular"
        Medium,         // "PingFangSC-Medium"
        SemiBold,       // "PingFangSC-SemiBold"
        Thin,           // "PingFangSC-Thin"
        Helvetica,      // "HelveticaNeue"
        HelveticaBold,  // "HelveticaNeue-Bold"
        Condensed,      // "DINCondensed-Bold"
    };

    StandardFonts() = delete;

    static QFont font(Face face, qreal size);
    // By the design's face name; an unknown name gives the regular face.
    static QFont font(const QString& faceName, qreal size);

    static QFont regular(qreal size) { return font(Face::Regular, size); }
    static QFont medium(qreal size) { return font(Face::Medium, size); }
    static QFont semiBold(qreal size) { return font(Face::SemiBold, size); }
    static QFont thin(qreal size) { return font(Face::Thin, size); }

    static constexpr const char* kSansFamily = "Noto Sans CJK SC";
    static constexpr const char* kCondensedFamily = "DejaVu Sans Condensed";
};

} // namespace corvana
