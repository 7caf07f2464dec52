#pragma once

#include <QString>

namespace corvana {

// The user's Documents folder, where settings, the store, recordings and logs live.
// CORVANA_DOCUMENTS overrides it so that tests and demos never touch a real home folder.
QString documentsFolder();

// A path inside the Documents folder; creates the folders on the way when asked.
QString documentsPath(const QString& relative, bool createParents = false);

// Every file and folder this process makes from now on is its user's alone (files 0600, folders
// 0700): patients' names and recordings are not for other local users. Files made earlier keep
// their mode. A default ACL of a folder overrides the umask there: what is made there is made
// with an owner-only mode of its own besides.
void keepNewFilesPrivate();

// The folder at `path`, each missing folder on the way made the user's alone (0700) whatever a
// default ACL above would give; whether it is there.
bool makePrivateFolders(const QString& path);

// The login name of the account `uid`, or "user <uid>" where it has none, for what the user is told.
QString accountName(unsigned uid);
// The login name of the account `uid`, or its number where it has none, as commands take it.
QString accountNameOrNumber(unsigned uid);

} // namespace corvana
