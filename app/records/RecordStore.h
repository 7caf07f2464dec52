#pragma once

#include "platform/store/ObjectStore.h"

namespace corvana {

// The program's one store of patients and tests: Corvana.sqlite in the Documents folder,
// opened on first use with every record class of the model. A file that cannot be opened or
// saved is shown to the user in an alert. Main thread.
class RecordStore
{
public:
    static constexpr const char* kFileName = "Corvana.sqlite";

    // The store, opened on the first call of the process (and after close()).
    static ObjectStore& shared();
    // Closes the store at the end of the program; every record pointer dies and unsaved
    // changes are lost. The next shared() opens the file again.
    static void close();
    // A test may start only while its records can be kept: the store is writable and saves.
    // After a failed save it tries the pending changes once more.
    static bool canStartTest();

private:
    static ObjectStore& instance();
};

} // namespace corvana
