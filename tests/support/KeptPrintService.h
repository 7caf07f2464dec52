#pragma once

// A print service on a free loopback port that keeps each page it gets as a file, with the
// shared poster sending there: what a screen prints, for a test to read back.

#include "app/report/PelkPoster.h"
#include "tools/printservice/PrintService.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace corvana::test {

// Started, or null when no port could be had; each kept page's path is appended to `pages`.
inline std::unique_ptr<PrintService> keptPrintService(const QString& folder, QStringList& pages)
{
    PrintService::Options options;
    options.folder = folder;
    options.port = 0;
    auto service = std::make_unique<PrintService>(options);
    const quint16 port = service->start();
    if (port == 0)
        return nullptr;
    PelkPoster::shared().setPort(port);
    QObject::connect(service.get(), &PrintService::pageStored, service.get(),
                     [&pages](const QString& path) { pages << path; });
    return service;
}

} // namespace corvana::test
