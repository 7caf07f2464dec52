#include "acquisition/link/LinkLog.h"

Q_LOGGING_CATEGORY(lcLink, "corvana.acquisition.link")
