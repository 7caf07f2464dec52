#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace corvana {

// One open recording file: appends whole records at its end and reads byte ranges, with plain
// POSIX calls so that a write reaches the system at once. An append that cannot be written in
// full is cut off again, so the file always ends on a record written whole and a full disk never
// shifts the records that follow. Reads answer whole ranges or nothing.
//
// Not locked: the data manager serialises every use under its file mutex.
class RecordingFile
{
public:
    // The file for reading; nullptr, errno set, when it does not exist or cannot be opened.
    static std::unique_ptr<RecordingFile> openForReading(const QString& path);
    // A new empty file for reading and writing (an old one of that name is emptied); nullptr
    // when it cannot be made.
    static std::unique_ptr<RecordingFile> create(const QString& path);

    ~RecordingFile();
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;

    // Bytes in the file now; 0 when it cannot be told.
    int64_t size() const;
    // Writes `length` bytes at the end; the offset they start at, or nothing when they could not
    // all be written (the file is then as it was).
    std::optional<int64_t> append(const void* bytes, std::size_t length);
    // Writes `length` bytes over the file's own from `offset`, which it holds already, so that
    // no room is taken; false when not all were written.
    bool overwriteAt(int64_t offset, const void* bytes, std::size_t length);
    // Reads exactly `length` bytes from `offset`; false when the file holds fewer there.
    bool readAt(int64_t offset, void* into, std::size_t length) const;
    // Writes what the file holds through to the disk; false, errno set, when the disk refused.
    bool sync() const;
    // A descriptor of its own on the same open file, for syncing it from another thread; -1 when
    // none can be had.
    int duplicate() const;

private:
    explicit RecordingFile(int descriptor);

    int fd_;
};

} // namespace corvana
