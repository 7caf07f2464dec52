/*
 * Declares the progress logging category for the sources that log to it.
 */
#pragma once

#include <QLoggingCategory>

namespace corvana {

Q_DECLARE_LOGGING_CATEGORY(lcProgress)

} // namespace corvana
