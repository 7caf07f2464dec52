#include "protocolui/ProtocolEditorLog.h"

namespace corvana {

Q_LOGGING_CATEGORY(lcProtocolEditor, "corvana.protocolui")

} // namespace corvana
