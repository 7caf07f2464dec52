#include "tests/support/TempDocuments.h"

#include <QtGlobal>

namespace corvana::test {

TempDocuments::TempDocuments()
    : previous_(qgetenv("CORVANA_DOCUMENTS"))
    , hadPrevious_(qEnvironmentVariableIsSet("CORVANA_DOCUMENTS"))
{
    qputenv("CORVANA_DOCUMENTS", dir_.path().toUtf8());
}

TempDocuments::~TempDocuments()
{
    if (hadPrevious_)
        qputenv("CORVANA_DOCUMENTS", previous_);
    else
        qunsetenv("CORVANA_DOCUMENTS");
}

} // namespace corvana::test
