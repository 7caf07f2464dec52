#pragma once

// What a test makes outside its temporary folders (a mount, a loop device, an account, an
// immutable flag) stays when its run is killed before its destructors run. Each such thing is on
// record in a ledger of root's that outlives the run, from before it is made until it is undone:
// one entry file, held locked by the making process, per thing. An entry no one holds is a run's
// that is gone, and the next sweep undoes it. Making them takes root; without it nothing is
// recorded, and nothing may be made.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace corvana::test {

class Leftover
{
public:
    // In the order a sweep undoes them: the flag of a folder on a disk before the disk's mount,
    // a mount before the loop device under it, a second line of a group before the account
    // whose group it is, an account before a second name of its group.
    enum class Kind { Immutable, Mount, Loop, GroupLine, Account, Group };

    // Where the entries are kept: kLedger, or the folder CORVANA_TEST_LEFTOVERS names (a test of
    // the sweep keeps its own, apart from the runs beside it).
    static constexpr const char* kLedger = "/var/tmp/corvana-test-leftovers";
    static QByteArray ledger();

    // Sweeps what gone runs left, then puts on record that `what` (a path, a disk image, an
    // account or group name, a line of the group list) is about to be made. Defined here, where the test is: the shared
    // library keeps no copy of GoogleTest's own.
    Leftover(Kind kind, const QString& what)
        : kind_(kind)
    {
        const QString why = record(what);
        if (!why.isEmpty())
            ADD_FAILURE() << why.toStdString();
    }
    // Undoes it; the entry goes once the thing is gone, else it stays for a later sweep.
    ~Leftover();
    Leftover(const Leftover&) = delete;
    Leftover& operator=(const Leftover&) = delete;

    // Whether it is on record: only then may it be made.
    bool recorded() const { return entry_ >= 0; }

    // Undoes what the runs that are gone left, in the order of the kinds; says what it could
    // not undo, whose entries stay.
    static QStringList sweep();
    // Undoes it, whether it was made or not; whether it is gone.
    static bool undo(Kind kind, const QString& what);

private:
    // Empty when recorded, or when this process may not make it; else why it was not recorded.
    QString record(const QString& what);

    Kind kind_;
    QString what_;
    QString path_;
    int entry_ = -1;
};

} // namespace corvana::test
