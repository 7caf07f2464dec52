#include "app/records/RecordStore.h"

#include "app/records/BPEvent.h"
#include "app/records/BPResult.h"
#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/Patient.h"
#include "app/records/STEvent.h"
#include "app/records/STStressResult.h"
#include "app/records/STTopEvent.h"
#include "app/records/SpO2Event.h"
#include "app/records/StaticAnalisysResult.h"
#include "app/records/StaticAnalisysResultLead.h"
#include "app/records/StaticLevel.h"
#include "app/records/StaticSTResult.h"
#include "app/records/StaticSTResultLead.h"
#include "app/records/StoreReserve.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "ecgtools/util/Tolvane.h"
#include "platform/documents/DocumentsFolder.h"
#include "platform/store/CorvanaModel.h"

#include <QCoreApplication>

namespace corvana {

namespace {

template <typename... Records>
void registerClasses(ObjectStore& store)
{
    (store.registerClass<Records>(Records::kEntity), ...);
}

struct ProgramStore
{
    ProgramStore()
        : store(CorvanaModel::model())
    {
        registerClasses<Patient, StressTest, StressTestLevel, StaticLevel, StaticAnalisysResult,
                        StaticAnalisysResultLead, StaticSTResult, StaticSTResultLead, STEvent, STTopEvent, ManualEvent,
                        BPResult, BPEvent, SpO2Event, MaxHREvent, STStressResult>(store);
        store.setProblemHandler([](const QString& message) { Tolvane::alertWith(message); });
        store.setRoomMaker(&StoreReserve::release);
        // The file is closed while Qt's SQL driver is still there, not by a static destructor.
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { RecordStore::close(); });
    }

    ObjectStore store;
};

} // namespace

ObjectStore& RecordStore::instance()
{
    static ProgramStore program;
    return program.store;
}

ObjectStore& RecordStore::shared()
{
    ObjectStore& store = instance();
    if (!store.isOpen())
        store.open(documentsPath(QString::fromLatin1(kFileName), true));
    return store;
}

void RecordStore::close()
{
    instance().close();
}

bool RecordStore::canStartTest()
{
    ObjectStore& store = shared();
    if (store.state() == ObjectStore::State::Writable && !store.canSave())
        store.save();
    return store.canSave();
}

} // namespace corvana
