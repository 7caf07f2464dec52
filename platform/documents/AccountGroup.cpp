#include "platform/documents/AccountGroup.h"

#include <cerrno>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

#include <grp.h>
#include <pwd.h>

namespace corvana {

namespace {

constexpr std::size_t kFirstBufferBytes = 1024;
constexpr std::size_t kMostBufferBytes = 1024 * 1024;

// Runs a reentrant look-up with a buffer grown until its entry fits.
template <typename LookUp>
int withBuffer(std::vector<char>& buffer, LookUp lookUp)
{
    buffer.resize(kFirstBufferBytes);
    int error = lookUp(buffer.data(), buffer.size());
    while (error == ERANGE && buffer.size() < kMostBufferBytes) {
        buffer.resize(buffer.size() * 2);
        error = lookUp(buffer.data(), buffer.size());
    }
    return error;
}

std::optional<uid_t> accountNamed(const char* name)
{
    passwd entry = {};
    passwd* found = nullptr;
    std::vector<char> buffer;
    const int error =
        withBuffer(buffer, [&](char* bytes, std::size_t size) { return ::getpwnam_r(name, &entry, bytes, size, &found); });
    if (error != 0 || found == nullptr)
        return std::nullopt;
    return found->pw_uid;
}

// The group's entry, kept in `entry` and `buffer`: none where it cannot be read, null where the
// group has no entry.
std::optional<const group*> groupEntry(gid_t gid, group& entry, std::vector<char>& buffer)
{
    group* found = nullptr;
    if (withBuffer(buffer, [&](char* bytes, std::size_t size) { return ::getgrgid_r(gid, &entry, bytes, size, &found); })
        != 0)
        return std::nullopt;
    return found;
}

// Whether the group lists a member who is not `owner`; a name no account has counts as one.
bool listsAnother(gid_t gid, uid_t owner)
{
    group entry = {};
    std::vector<char> buffer;
    const std::optional<const group*> found = groupEntry(gid, entry, buffer);
    if (!found)
        return true;
    if (*found == nullptr)
        return false;
    for (char** member = (*found)->gr_mem; *member != nullptr; ++member) {
        if (accountNamed(*member) != owner)
            return true;
    }
    return false;
}

// Whether an account other than `owner` has the group as its primary one; true where the
// accounts cannot all be read.
bool primaryOfAnother(gid_t gid, uid_t owner)
{
    // The walk over the accounts has one position in the whole process.
    static std::mutex walking;
    const std::lock_guard lock(walking);
    passwd entry = {};
    passwd* found = nullptr;
    std::vector<char> buffer;
    const auto next = [&](char* bytes, std::size_t size) { return ::getpwent_r(&entry, bytes, size, &found); };
    ::setpwent();
    int error = 0;
    bool another = false;
    while (!another && (error = withBuffer(buffer, next)) == 0 && found != nullptr)
        another = found->pw_gid == gid && found->pw_uid != owner;
    ::endpwent();
    return another || (error != 0 && error != ENOENT);
}

} // namespace

bool AccountGroup::onlyOf(unsigned gid, unsigned owner)
{
    return !listsAnother(gid_t(gid), uid_t(owner)) && !primaryOfAnother(gid_t(gid), uid_t(owner));
}

QString AccountGroup::name(unsigned gid)
{
    group entry = {};
    std::vector<char> buffer;
    const std::optional<const group*> found = groupEntry(gid_t(gid), entry, buffer);
    return found && *found != nullptr ? QString::fromLocal8Bit((*found)->gr_name) : QStringLiteral("group %1").arg(gid);
}

} // namespace corvana
