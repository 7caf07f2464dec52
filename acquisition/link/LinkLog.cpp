#include "acquisition/link/LinkLog.h"

namespace corvana {

Q_LOGGING_CATEGORY(lcLink, "corvana.acquisition.link")

} // namespace corvana
