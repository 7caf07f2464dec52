#pragma once

#include <QString>

namespace corvana {

// Scanner events, on the main thread.
class NSQORVAScanDelegate {
public:
    virtual ~NSQORVAScanDelegate() = default;

    virtual void foundDeviceName(const QString& name) = 0;
    virtual void lostDeviceName(const QString& name) = 0;
};

} // namespace corvana
