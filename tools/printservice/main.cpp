// printservice: the local print service that receives single printed pages from Corvana.
//
// Corvana uploads each live ECG print and each event print as one PNG file in a multipart
// form POST to http://127.0.0.1:9898/jQueryUpload/upload/ (boundary and part as the upload
// client writes them). The service keeps every page as a PNG file in its folder, named
// "<yyyyMMdd-HHmmss>-<n>_<name>.png" so that no page overwrites another, and answers
// {"files":[{"name":"<kept file>"}],"printer":"<name>"}, "printer" only when the page was
// printed. With --print it prints each page at once, at its true size, through the system
// print system (--printer NAME, else the default printer; with no printer the page is only
// kept); with --pdf it writes the printed page as a PDF beside the PNG instead.
//
// A GET of the same address answers {"folder":"<the folder pages are kept in>"}.
//
// Only the program that started it may use it: the first line of its standard input is a key
// that every request must carry as "Authorization: Bearer <key>" (a pipe from the starting
// program, so that no other user can read it, as they could a command line).
//
// It listens on the loopback address only, closes at once any connection that is not from
// this machine, and refuses, per request:
//   401  a request without the key, before its body is read;
//   431  a head over 64 KiB;
//   400  a head whose lines do not all end in CR LF, or no file part, or a file name that is not
//        a plain name (a path, "..", control chars);
//   413  a body over --max-bytes (default 32 MiB) or of undeclared length, before it is read;
//   413  an image whose head declares more pixels than an A4 page at 300 dpi, before decoding;
//   415  a part that is not a PNG image;
//   500  a page that could not be kept or printed (the client then shows "Print Error");
//   503  a page while 8 others wait to be kept.
// A connection is closed when its head takes over --progress-ms (10 s), when nothing comes for
// as long, or when its body comes slower than 256 KiB/s; at most 128 are open (fewer under a
// low open-file limit, each counted with a temporary file), one that would lose nothing giving
// way to a new one: those that never carried the key first, the one silent longest first among
// them, so that no flood of another user's connections takes the program's own. New connections
// are taken 32 at a time from a queue of up to 4096, the open ones read between; those their
// client closed without a byte are closed as they are taken, taking no place. Bodies over
// 64 KiB wait in a temporary file, so uploads in flight hold little memory. Pages are decoded,
// kept and printed on a thread of their own.
//
// Usage: printservice [--port N] [--folder DIR] [--max-bytes N] [--progress-ms N]
//                     [--print [--printer NAME] | --pdf] < key
//   --port 0 picks a free port; the port listened on is printed on the first line of output.
//   The folder defaults to "Corvana Prints" in the Documents folder ($CORVANA_DOCUMENTS when set).
//   On a machine without a display it runs on Qt's offscreen platform.

#include "tools/printservice/PrintService.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>

namespace {

QByteArray keyFromInput()
{
    char line[256] = {};
    return std::fgets(line, sizeof line, stdin) ? QByteArray(line).trimmed() : QByteArray();
}

QString defaultFolder()
{
    const QByteArray documents = qgetenv("CORVANA_DOCUMENTS");
    const QString base = documents.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                             : QString::fromLocal8Bit(documents);
    return QDir(base).filePath(QStringLiteral("Corvana Prints"));
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("printservice"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Receives Corvana's printed pages on the loopback port."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free)."),
                                  QStringLiteral("N"), QStringLiteral("9898"));
    const QCommandLineOption folder(QStringLiteral("folder"), QStringLiteral("Folder the pages are kept in."),
                                    QStringLiteral("DIR"), defaultFolder());
    const QCommandLineOption maxBytes(QStringLiteral("max-bytes"), QStringLiteral("Largest request body accepted."),
                                      QStringLiteral("N"), QString::number(32 * 1024 * 1024));
    const QCommandLineOption progress(QStringLiteral("progress-ms"),
                                      QStringLiteral("Longest time a connection may send nothing."),
                                      QStringLiteral("N"), QStringLiteral("10000"));
    const QCommandLineOption print(QStringLiteral("print"), QStringLiteral("Print each page as it arrives."));
    const QCommandLineOption printer(QStringLiteral("printer"), QStringLiteral("Printer to print on."),
                                     QStringLiteral("NAME"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("Print each page into a PDF beside it."));
    parser.addOptions({port, folder, maxBytes, progress, print, printer, pdf});
    parser.process(app);

    corvana::PrintService::Options options;
    options.folder = parser.value(folder);
    options.port = quint16(parser.value(port).toUShort());
    options.maxBodyBytes = parser.value(maxBytes).toLongLong();
    options.progressMs = parser.value(progress).toInt();
    options.printerName = parser.value(printer);
    options.print = parser.isSet(pdf) ? corvana::PrintService::PrintMode::Pdf
                    : parser.isSet(print) ? corvana::PrintService::PrintMode::Printer
                                          : corvana::PrintService::PrintMode::Keep;
    if (options.maxBodyBytes <= 0 || options.progressMs <= 0) {
        std::fprintf(stderr, "printservice: --max-bytes and --progress-ms must be positive numbers\n");
        return 2;
    }
    options.key = keyFromInput();
    if (options.key.isEmpty()) {
        std::fprintf(stderr, "printservice: no key on the first line of standard input\n");
        return 2;
    }

    corvana::PrintService service(options);
    const quint16 listening = service.start();
    if (listening == 0) {
        std::fprintf(stderr, "printservice: cannot listen on 127.0.0.1:%s or use %s\n", qPrintable(parser.value(port)),
                     qPrintable(options.folder));
        return 1;
    }
    std::printf("listening on 127.0.0.1:%u, keeping pages in %s\n", unsigned(listening), qPrintable(options.folder));
    std::fflush(stdout);
    return app.exec();
}
