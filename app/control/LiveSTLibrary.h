#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "libs/orvale/Orvale.h"

namespace corvana {

// The controller's ST template library object. It is made at the first pre-test analysis and
// kept across tests, but only while the tests run at its rate: a test at another rate gets a new
// object, since the library's beat windows, filters and heart rate are laid out for one rate.
//
// Threads: the main thread makes and replaces the object; the ECG intake's threads take the
// current one for each batch. The holder's mutex guards only the pointer; the object serialises
// its own calls.
class LiveSTLibrary {
public:
    static constexpr const char* kIdentity = "Corvana";

    // The object for a pre-test level recorded at `rate`: the kept one when it runs at that rate,
    // else a new one; none when the library refuses the rate (the next call tries again).
    std::shared_ptr<Orvale> objectForRate(int16_t rate);
    // The same for a new test's resting reference: a kept object starts afresh, since the beats
    // and heart rate of the last test (at its peak, maybe) are not this patient's at rest.
    std::shared_ptr<Orvale> objectForNewTest(int16_t rate);
    // Always a new object (the re-test of a stored test); none when the library refuses the rate.
    std::shared_ptr<Orvale> renew(int16_t rate);
    // The object the intake feeds, none before the first analysis.
    std::shared_ptr<Orvale> current() const;

private:
    static bool start(Orvale& object, int16_t rate);

    mutable std::mutex m_mutex;
    std::shared_ptr<Orvale> m_object;
};

} // namespace corvana
