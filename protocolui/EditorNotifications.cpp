#include "protocolui/EditorNotifications.h"

namespace corvana {

EditorNotifications& EditorNotifications::center()
{
    static auto* instance = new EditorNotifications;
    return *instance;
}

} // namespace corvana
