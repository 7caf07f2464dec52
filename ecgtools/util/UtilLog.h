#pragma once

#include <QLoggingCategory>

// Log of the toolkit's utility class and stored ECG formats.
Q_DECLARE_LOGGING_CATEGORY(lcEcgUtil)
