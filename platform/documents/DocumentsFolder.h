#pragma once

#include <QString>

namespace corvana {

// The user's Documents folder, where settings, the store, recordings and logs live.
// CORVANA_DOCUMENTS overrides it so that tests and demos never touch a real home folder.
QString documentsFolder();

// A path inside the Documents folder; creates the folders on the way when asked.
QString documentsPath(const QString& relative, bool createParents = false);

} // namespace corvana
