#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <cmath>
#include <vector>

namespace corvana::test {

// The separate pieces of an ECG path (pulses, traces, marks) as point lists; the
// parking moves to (-1, -1) that end each piece are not pieces themselves.
inline std::vector<std::vector<QPointF>> pathPieces(const QPainterPath& path)
{
    std::vector<std::vector<QPointF>> pieces;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo())
            pieces.emplace_back();
        pieces.back().emplace_back(e.x, e.y);
    }
    std::erase_if(pieces, [](const std::vector<QPointF>& p) { return p.size() == 1 && p[0] == QPointF(-1, -1); });
    return pieces;
}

inline bool near(double a, double b, double tolerance = 1e-3)
{
    return std::abs(a - b) <= tolerance;
}

// The 1 mV pulse at (x0, y): 1.5 mm foot, 2 mm top rateY mm high, 1.5 mm foot.
inline bool isPulse(const std::vector<QPointF>& piece, double x0, double y, double rateY, double pix)
{
    const std::vector<QPointF> expected{{x0, y}, {x0 + 1.5 * pix, y}, {x0 + 1.5 * pix, y - rateY * pix},
                                        {x0 + 3.5 * pix, y - rateY * pix}, {x0 + 3.5 * pix, y}, {x0 + 5 * pix, y}};
    if (piece.size() != expected.size())
        return false;
    for (std::size_t i = 0; i < piece.size(); ++i)
        if (!near(piece[i].x(), expected[i].x()) || !near(piece[i].y(), expected[i].y()))
            return false;
    return true;
}

inline std::size_t countPulses(const std::vector<std::vector<QPointF>>& pieces)
{
    std::size_t n = 0;
    for (const auto& p : pieces)
        n += p.size() == 6 && near(p[1].y(), p[0].y()) && near(p[2].x(), p[1].x()) && p[2].y() < p[1].y();
    return n;
}

} // namespace corvana::test
