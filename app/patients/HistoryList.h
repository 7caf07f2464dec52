#pragma once

#include <QString>
#include <QStringList>

namespace corvana {

// The recently opened tests: history.plist in the Documents folder, an array of at most ten
// test keys, newest first, each once. Every change is written through at once (atomically);
// a missing or unreadable file is an empty list. Main thread.
class HistoryList
{
public:
    static constexpr int kMaximumEntries = 10;
    static constexpr const char* kFileName = "history.plist";

    // Reads the file.
    HistoryList();

    static QString file();
    const QStringList& entries() const { return entries_; }
    // Whether the file was read as an array when the list was made.
    bool wasRead() const { return wasRead_; }

    // Moves or adds the key to the top and drops the oldest beyond ten; an empty key changes
    // nothing. False when the file could not be written.
    bool insert(const QString& key);
    // Removes every entry equal to the key.
    bool remove(const QString& key);
    bool removeAt(int index);
    bool clear();

private:
    bool write() const;

    QStringList entries_;
    bool wasRead_ = false;
};

} // namespace corvana
