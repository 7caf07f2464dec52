// Fuzz target: property-list reading (PropertyList::fromBytes, XML and binary alike, in both
// dictionary forms), and writing back as XML whatever was read.

#include "platform/plist/PropertyList.h"
#include "tests/fuzz/FuzzQuiet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    corvana::fuzz::silenceQtLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using corvana::PropertyList;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const auto form : {PropertyList::Dictionaries::AsMap, PropertyList::Dictionaries::KeepKeyOrder}) {
        QString error;
        const QVariant value = PropertyList::fromBytes(bytes, &error, form);
        if (value.isValid())
            PropertyList::toXml(value, &error);
    }
    return 0;
}
