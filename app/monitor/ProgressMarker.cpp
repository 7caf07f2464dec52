#include "app/monitor/ProgressMarker.h"

namespace corvana {

ProgressMarker::ProgressMarker(Kind kind, QWidget* bar)
    : QWidget(bar)
    , kind_(kind)
{
}

void ProgressMarker::remove()
{
    // Once only: a second confirmation must not delete the record again.
    std::function<void()> handler = std::move(removeHandler_);
    removeHandler_ = nullptr;
    if (handler)
        handler();
}

} // namespace corvana
