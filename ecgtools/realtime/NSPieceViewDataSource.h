#pragma once

#include <optional>
#include <vector>

namespace corvana {

class NSPieceView;

// Where a sweep segment gets its points: one list of y values per lead of the segment, or
// none to keep what it drew before. Called on the main thread while the segment draws.
class NSPieceViewDataSource
{
public:
    virtual ~NSPieceViewDataSource() = default;
    virtual std::optional<std::vector<std::vector<float>>> getValueFrom(NSPieceView& piece) = 0;
};

} // namespace corvana
