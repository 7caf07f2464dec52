#include "libs/orvale/TemplateFrame.h"

#include <algorithm>
#include <cmath>

namespace corvana {

TemplateFrame::TemplateFrame(int r)
    : rate(r)
    , length(std::max(kMinLength, static_cast<int>(std::lround(kSpanSeconds * r))))
    , fiducial(static_cast<int>(std::lround(kBeforeSeconds * r)))
{
}

int TemplateFrame::samples(double s) const
{
    return static_cast<int>(std::lround(s * rate));
}

LeadRows TemplateFrame::emptyRows() const
{
    LeadRows rows;
    for (auto& row : rows)
        row.assign(static_cast<std::size_t>(length), 0.0f);
    return rows;
}

} // namespace corvana
