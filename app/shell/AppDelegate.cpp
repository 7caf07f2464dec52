/*
 * Runs the program from the taking of the Documents folder to the end of the demo signal. `launch`
 * first has to hold the folder, then sets up the database, the window and its menu, completes
 * unfinished tests and connects the print service; a refusal leaves a title and text for
 * `refuseLaunch`. From then on, changes of the main screen's state drive which menu commands are
 * enabled, and two timers watch the folder and gather replaced entries. Warnings go through one
 * queued path, so the launch steps can raise them before the event loop runs. Most menu commands
 * are handed straight to the view controller, while the pretest export is written here and can
 * then be moved out of Documents.
 */
#include "app/shell/AppDelegate.h"

#include "app/control/LiveTestController.h"

#include "acquisition/sim/zkECGDemo.h"
#include "app/control/MainLog.h"
#include "app/control/MainScreenState.h"
#include "app/records/InterruptedTestRecovery.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/Patient.h"
#include "app/records/RecordStore.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressImportExportObject.h"
#include "app/records/StressTest.h"
#include "app/report/PelkPoster.h"
#include "app/resting/StaticECGConfirmViewController.h"
#include "app/settings/SettingsViewController.h"
#include "app/settings/UISettingDemoSignalView.h"
#include "app/shell/PrintServiceLauncher.h"
#include "app/records/SafeFileName.h"
#include "app/shell/ShellLog.h"
#include "app/shell/ViewController.h"
#include "ecgtools/util/Tolvane.h"
#include "libs/stagora/ProtocolDBManager.h"
#include "platform/documents/DocumentsFolder.h"
#include "platform/documents/PrivateFolder.h"
#include "platform/documents/SharedFolder.h"
#include "platform/documents/VisibleText.h"
#include "platform/documents/WriteFault.h"
#include "platform/plist/PropertyList.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <cstdlib>

namespace corvana {

AppDelegate::AppDelegate() = default;

// The order matters: callbacks that reach this object or its window are ended around the window's
// deletion, while the members they use still exist, since members are destroyed only after this
// body. `window_` is a QPointer, so deleting it does nothing when no window was made or it is
// already gone.
AppDelegate::~AppDelegate()
{
    // Set only once `launch` got past the folder, so an object whose launch was refused leaves the
    // shared listener alone.
    if (listening_)
        SharedFolder::setReplacedListener({});
    // The heart-rate callback and the sink hold plain pointers to the view controller, a child of
    // the window deleted next.
    stopDemo();
    delete window_;
    // The lookup captures `this` and would otherwise outlive it in the shared poster.
    PelkPoster::shared().setServiceLookup({});
}

// False comes only from the folder step, before any window exists. A missing print service does
// not stop the launch: the user is warned and the program goes on.
bool AppDelegate::launch(const QString& programFolder, int width, SettingsViewController* settingsScreen,
                         quint16 printPort)
{
    if (!takeDocumentsFolder())
        return false;
    // Registered before the database and the window are set up, so entries set aside by those
    // steps can already be noted.
    listenForReplacedEntries();
    ProtocolDBManager::share().initDataBase();
    SettingsViewController& settings = settingsScreen ? *settingsScreen : SettingsViewController::defaultSettings();
    settings_ = &settings;

    window_ = new QMainWindow;
    window_->setWindowTitle(QStringLiteral("Corvana"));
    viewController_ = new ViewController(width, settings, ProtocolDBManager::share(), window_);
    window_->setCentralWidget(viewController_);
    ViewController* screen = viewController_;
    // The sink keeps a plain pointer to the screen, which lives as long as the window. It has to
    // be set before the demo starts, as batches without a sink are dropped.
    setECGSink([screen](const EcgBatch& batch, int rate, bool fake) {
        screen->controller().intake().appendECG(batch, rate, fake);
    });
    buildMenuBar();
    // The size hint of a QMainWindow counts its menu bar, so the bar is built first; fixed
    // earlier, the window would be too low for its content.
    window_->setFixedSize(window_->sizeHint());
    connect(&viewController_->state(), &MainScreenState::stateChanged, this, &AppDelegate::validateCommands);
    // The signal reports later changes only, so the starting state is applied by hand.
    validateCommands();

    // Needs the window, which is the parent of the warnings, and the view controller, which
    // finishes the re-tests.
    recoverInterruptedTests();
    finishRetestsCutShort();
    // Pages go to the program's own service only, wherever it listens now.
    const QString prints = printsFolder();
    PelkPoster::shared().setKeptFolder(QFileInfo(prints).fileName());
    const quint16 servicePort = printService_.ensureRunning(programFolder, prints, printPort);
    if (servicePort != 0) {
        // The service is looked up through `printService_` instead of a port stored now, so a
        // service that comes to listen elsewhere is still found. The capture of `this` is why the
        // destructor clears the lookup.
        PelkPoster::shared().setServiceLookup([this] { return printService_.service(); });
    } else {
        PelkPoster::shared().setPort(0);
        showWarningLater(kPrinterTitle, kPrinterMessage);
    }
    // Entries set aside during the launch are told here without waiting for the gathering timer.
    // If that timer still fires for them, the count of told entries keeps them from being told
    // twice.
    tellOfReplacedEntries();
    return true;
}

// The path is built from the name handed back in `name`, not from `kFolder`, because the folder
// may be taken under a numbered name. Empty means that no folder could be opened.
QString AppDelegate::printsFolder()
{
    QString name;
    const SharedFolder::NameFor names = SharedFolder::numbered(QString::fromLatin1(PrintServiceLauncher::kFolder));
    // A link there would have the printed pages kept in someone else's folder.
    if (!SharedFolder(documentsFolder()).folder(names, SharedFolder::Reuse::OwnOrNew, &name).isOpen()) {
        qCWarning(lcShell) << "no folder for the printed pages can be made in" << documentsFolder();
        return {};
    }
    return documentsPath(name);
}

// Two gates in turn: the folder must be private to this user, then its lock must not be held by
// another program. Either refusal fills `launchTitle_` and `launchProblem_`, which `refuseLaunch`
// shows.
bool AppDelegate::takeDocumentsFolder()
{
    const QString folder = documentsFolder();
    // Before anything in it is read or written.
    launchProblem_ = PrivateFolder::take(folder);
    if (!launchProblem_.isEmpty()) {
        launchTitle_ = kNotPrivateTitle;
        qCWarning(lcShell).noquote() << launchProblem_;
        return false;
    }
    switch (documentsLock_.tryLock(folder)) {
    case DocumentsLock::Outcome::Held:
        // No other program can be importing into the folder now.
        StressImportExportObject::removeLeftoverImports();
        // All along, a test included: a folder moved or replaced under the program is free for another.
        connect(&documentsCheck_, &QTimer::timeout, this, &AppDelegate::checkDocumentsFolder);
        documentsCheck_.start(kFolderCheckMs);
        tellOfForgedLockFile();
        return true;
    // Without a lock another program may be at work here, so leftover imports are not removed, and
    // the periodic check is not started as there is no held lock to check.
    case DocumentsLock::Outcome::Unlockable:
        qCWarning(lcShell) << "the Documents folder" << folder << "cannot be locked; it is used without a lock";
        return true;
    case DocumentsLock::Outcome::InUse:
        break;
    }
    // A holder of 0 means that the process id is not known, and the message then says "unknown" in
    // its place.
    const qint64 holder = documentsLock_.holder();
    launchTitle_ = kFolderInUseTitle;
    launchProblem_ = kFolderInUseMessage.arg(QDir::toNativeSeparators(folder),
                                             holder ? QString::number(holder) : QStringLiteral("unknown"));
    qCWarning(lcShell).noquote() << launchProblem_;
    return false;
}

// The box has no parent because a refused launch never made the window. It blocks until answered,
// so the caller can end the program with the returned status.
int AppDelegate::refuseLaunch() const
{
    QMessageBox::critical(nullptr, launchTitle_, launchProblem_);
    return EXIT_FAILURE;
}

// Runs at each tick of the folder timer. `documentsLost_` remembers the previous result, so a loss
// that lasts is told only at its first check: Held, Lost, Lost, Held, Lost gives two warnings, at
// the second and the fifth check.
void AppDelegate::checkDocumentsFolder()
{
    const DocumentsLock::Check found = documentsLock_.check();
    tellOfForgedLockFile();
    const bool lost = found == DocumentsLock::Check::Lost;
    const bool told = lost && documentsLost_;
    documentsLost_ = lost;
    if (found == DocumentsLock::Check::Held || told)
        return;
    const QString text =
        (lost ? kFolderLostMessage : kFolderReplacedMessage).arg(QDir::toNativeSeparators(documentsLock_.folder()));
    qCWarning(lcShell).noquote() << text;
    showWarningLater(kFolderChangedTitle, text);
}

// Called at the start and again at each folder check. The flag is never cleared, so the user hears
// of this at most once per run.
void AppDelegate::tellOfForgedLockFile()
{
    if (lockFileTold_ || !documentsLock_.lockFileForged())
        return;
    lockFileTold_ = true;
    const QDir folder(documentsLock_.folder());
    const QString text = kLockFileForgedMessage.arg(
        QDir::toNativeSeparators(folder.filePath(QString::fromLatin1(DocumentsLock::kFileName))),
        QDir::toNativeSeparators(folder.path()));
    qCWarning(lcShell).noquote() << text;
    showWarningLater(kLockFileForgedTitle, text);
}

// `entriesTold_` is both a count and the index of the first untold entry, which relies on the list
// growing only at its end. With 2 told and 3 in the list, `mid(2)` yields just the third, and the
// count becomes 3.
void AppDelegate::tellOfReplacedEntries()
{
    const QStringList replaced = SharedFolder::replacedEntries();
    if (replaced.size() <= entriesTold_)
        return;
    QStringList shown;
    for (const QString& path : replaced.mid(entriesTold_))
        shown.append(QDir::toNativeSeparators(path));
    // Counted from the copy taken above, not from a fresh call: an entry added meanwhile by
    // another thread stays untold and comes with the next alert.
    entriesTold_ = replaced.size();
    const QString text =
        kEntriesReplacedMessage.arg(shown.join(u'\n'), QDir::toNativeSeparators(documentsFolder()));
    qCWarning(lcShell).noquote() << text;
    showWarningLater(kEntriesReplacedTitle, text);
}

void AppDelegate::listenForReplacedEntries()
{
    entriesGathering_.setSingleShot(true);
    entriesGathering_.setInterval(kEntriesGatherMs);
    connect(&entriesGathering_, &QTimer::timeout, this, &AppDelegate::tellOfReplacedEntries);
    listening_ = true;
    // Queued: the entry may be set aside on a worker thread, and the timer is the main thread's.
    SharedFolder::setReplacedListener([this] {
        // With `this` as context, a call still queued when the object is destroyed is dropped
        // instead of run.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // A running timer is not restarted, so a steady stream of entries cannot put the
                // alert off: it comes about 300 ms after the first of them.
                if (!entriesGathering_.isActive())
                    entriesGathering_.start();
            },
            Qt::QueuedConnection);
    });
}

// The box is made now but opened by a queued call, and `open` does not block, so launch steps and
// timers carry on. The box is also the call's context: if the window goes first and takes the box
// along, nothing is opened. Before the window exists the parent is null and the box stands alone.
void AppDelegate::showWarningLater(const QString& title, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, window_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QMetaObject::invokeMethod(box, [box] { box->open(); }, Qt::QueuedConnection);
}

void AppDelegate::recoverInterruptedTests()
{
    // A store that keeps nothing has said so when it opened; a recovery there would be made again,
    // in memory only, at every start.
    if (!RecordStore::shared().canSave())
        return;
    // One run can yield both refused and recovered tests; the two are told in separate warnings.
    const InterruptedTestRecovery::Outcome outcome = InterruptedTestRecovery::recoverAll(NSStressTestDataManager::shared());
    if (!outcome.refused.isEmpty()) {
        MainLog::shared().logWith(QStringLiteral("Interrupted tests not yet completed: ")
                                  + outcome.refused.join(QStringLiteral("; ")));
        showWarningLater(kNotRecoveredTitle, kNotRecoveredMessage + outcome.refused.join(u'\n'));
    }
    const QStringList& recovered = outcome.recovered;
    if (recovered.isEmpty())
        return;
    // Asked again because the store may have stopped saving during the recovery itself. The user
    // is then not told that tests were recovered; only the log records it.
    if (!RecordStore::shared().canSave()) {
        MainLog::shared().logWith(QStringLiteral("Interrupted tests completed but not saved: ") +
                                  recovered.join(QStringLiteral("; ")));
        return;
    }
    MainLog::shared().logWith(QStringLiteral("Recovered interrupted tests: ") + recovered.join(QStringLiteral("; ")));
    showWarningLater(kRecoveredTitle, kRecoveredMessage + recovered.join(u'\n'));
}

// Runs after the recovery and asks the store anew, since saving may have failed in between.
void AppDelegate::finishRetestsCutShort()
{
    // As the recovery: a store that keeps nothing would have it done again at every start.
    if (!RecordStore::shared().canSave())
        return;
    const QStringList lines = viewController_->finishRetestsCutShort();
    if (lines.isEmpty())
        return;
    MainLog::shared().logWith(QStringLiteral("Re-tests cut short: ") + lines.join(QStringLiteral("; ")));
    showWarningLater(kRetestsTitle, kRetestsMessage + lines.join(u'\n'));
}

// Entering the action in `actions_` is what lets `validateCommands` reach it. `action()` uses
// `at`, which throws for a command never added here, so each new Command needs its own call.
QAction* AppDelegate::addCommand(QMenu* menu, Command command, const QString& title, const QKeySequence& keys,
                                 void (AppDelegate::*slot)())
{
    QAction* action = menu->addAction(title);
    action->setShortcut(keys);
    connect(action, &QAction::triggered, this, slot);
    actions_[command] = action;
    return action;
}

void AppDelegate::buildMenuBar()
{
    QMenuBar* bar = window_->menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    addCommand(file, Command::Open, QStringLiteral("Open"), QKeySequence(Qt::CTRL | Qt::Key_O),
               &AppDelegate::openExistzkStressTestECG);
    addCommand(file, Command::Tester, QStringLiteral("Tester"), QKeySequence(Qt::CTRL | Qt::Key_T),
               &AppDelegate::testerMenuAction);
    addCommand(file, Command::HomeFolder, QStringLiteral("Home Folder"), QKeySequence(Qt::CTRL | Qt::Key_H),
               &AppDelegate::homeMenuAction);
    addCommand(file, Command::ShowStatic, QStringLiteral("Show Static"), QKeySequence(Qt::CTRL | Qt::Key_S),
               &AppDelegate::showStaticConfirmViewAction);
    addCommand(file, Command::ExportPretestECG, QStringLiteral("Export Pretest ECG"),
               QKeySequence(Qt::CTRL | Qt::Key_E), &AppDelegate::exportPretestECGAction);
    file->addSeparator();
    addCommand(file, Command::Patients, QStringLiteral("Patients"), QKeySequence(Qt::CTRL | Qt::Key_P),
               &AppDelegate::patientsMenuAction);
    addCommand(file, Command::LastOpened, QStringLiteral("Last Opend"), QKeySequence(Qt::CTRL | Qt::Key_L),
               &AppDelegate::openHistory);
    file->addSeparator();
    addCommand(file, Command::Preferences, QStringLiteral("Preferences"), QKeySequence(Qt::CTRL | Qt::Key_Comma),
               &AppDelegate::preferenceSettingsAction);
    // The menu is checked again as it opens. Shortcuts do not open it, so they depend on the state
    // signal connected in `launch`.
    connect(file, &QMenu::aboutToShow, this, &AppDelegate::validateCommands);
}

// Returns at once; the import runs only if its button is clicked, and Cancel merely closes the
// box. The path is copied into the handler because it is used after this call has ended.
void AppDelegate::openFile(const QString& path)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Import"),
                                QStringLiteral("Do you want to import %1?").arg(path), QMessageBox::NoButton, window_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton* import = box->addButton(QStringLiteral("Import"), QMessageBox::DestructiveRole);
    connect(import, &QPushButton::clicked, viewController_, [this, path] { viewController_->importAndAsk(path); });
    box->open();
}

// In review, Preferences, Patients and Show Static are all offered; at home or prepared, the first
// two but not Show Static; in any other state none of the three. The remaining commands stay
// enabled throughout, so their handlers must cope with every state, as the export does with its
// alert when no test is open.
bool AppDelegate::commandEnabled(Command command, int64_t state)
{
    const bool idle = state == MainScreenState::kHome || state == MainScreenState::kPrepared;
    switch (command) {
    case Command::Preferences:
    case Command::Patients:
        return idle || state == MainScreenState::kReview;
    case Command::ShowStatic:
        return state == MainScreenState::kReview;
    default:
        return true;
    }
}

void AppDelegate::validateCommands()
{
    const int64_t state = viewController_->state().currentState();
    for (const auto& [command, action] : actions_)
        action->setEnabled(commandEnabled(command, state));
}

void AppDelegate::patientsMenuAction()
{
    viewController_->showPatients();
}

void AppDelegate::openHistory()
{
    viewController_->showHistory();
}

void AppDelegate::openExistzkStressTestECG()
{
    viewController_->iOSImportStressTest();
}

void AppDelegate::testerMenuAction()
{
    viewController_->showTester();
}

void AppDelegate::homeMenuAction()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(documentsFolder() + u'/'));
}

// A reviewed test's resting ECG: its ST reference stays as recorded.
void AppDelegate::showStaticConfirmViewAction()
{
    // The menu state alone does not prove that a test with a resting ECG is open, so both are
    // checked and the command otherwise does nothing.
    StressTest* test = viewController_->currentTest();
    if (test && test->staticECG())
        StaticECGConfirmViewController::present(test->staticECG(), {}, viewController_);
}

void AppDelegate::preferenceSettingsAction()
{
    viewController_->showSettings();
}

// The rate is rounded to a whole number: 500 gives "_withRate500.plist" and 249.6 gives
// "_withRate250.plist".
QString AppDelegate::pretestECGFileName(const QString& patientName, float rate)
{
    return safeFileName(QStringLiteral("pretest_ECGs_"), patientName, QStringLiteral("patient"),
                        QStringLiteral("_withRate%1.plist").arg(QString::asprintf("%.0f", double(rate))));
}

QString AppDelegate::exportPretestECGs()
{
    StressTest* test = viewController_->currentTest();
    if (!test) {
        Tolvane::alertWith(kNoTest);
        return {};
    }
    StaticLevel* resting = test->staticECG();
    // A test without a resting level and a level without samples both end up empty here and get
    // the same alert.
    const std::optional<EcgBatch> ecg = resting ? resting->ecgsArray() : std::nullopt;
    if (!ecg) {
        Tolvane::alertWith(kNoRestingECG);
        return {};
    }
    QVariantList leads;
    for (const auto& lead : *ecg) {
        // The property list is an array of leads, each an array of integers: two leads of three
        // samples become two arrays of three.
        QVariantList samples;
        samples.reserve(qsizetype(lead.size()));
        for (const int16_t sample : lead)
            samples.append(int(sample));
        // The explicit QVariant keeps the lead as one nested element. Appending the list itself
        // would pick QList's overload that joins lists, and all leads would run together into one
        // flat array.
        leads.append(QVariant(samples));
    }
    const QString name = test->patient() ? test->patient()->name() : QString();
    const QString path = documentsPath(pretestECGFileName(name, resting->rate()));
    QString error;
    WriteFault fault;
    const QByteArray plist = PropertyList::toXml(leads, &error);
    // An empty `plist` stops before the write, leaving `fault` unset, and that decides which alert
    // follows.
    if (plist.isEmpty() || !PropertyList::writeBytes(path, plist, &error, &fault)) {
        qCWarning(lcShell) << "pretest ECG export not written:" << error;
        // A disk's refusal is told with its cause; a resting ECG no property list holds is no export.
        Tolvane::alertWith(fault.isSet() ? fault.needing({plist.size()}, documentsFolder())
                                               .told(QStringLiteral("The pretest ECG %1 could not be written")
                                                         .arg(VisibleText::of(QDir::toNativeSeparators(path))),
                                                     kExportAgain)
                                         : kNoRestingECG);
        return {};
    }
    return path;
}

// The file is already in Documents when the dialog opens, so cancelling leaves it there. The
// dialog only offers to move it elsewhere.
void AppDelegate::exportPretestECGAction()
{
    const QString path = exportPretestECGs();
    if (path.isEmpty())
        return;
    auto* picker = new QFileDialog(window_, QStringLiteral("Export Pretest ECG"), path);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->setAcceptMode(QFileDialog::AcceptSave);
    const auto moveOut = [path](const QString& target) {
        // Only the file written here leaves the Documents folder, never what another account put at
        // its name while the dialog was open; a file the user already has there is never replaced.
        bool unread = false;
        // Accepting the proposed path needs no move, as the file already stands there.
        if (target == path
            || SharedFolder(documentsFolder())
                   .moveOut(QFileInfo(path).fileName(), target, SharedFolder::AtDestination::Keep, &unread))
            return;
        const QString told = WriteFault::notHandedOn(QStringLiteral("The pretest ECG"), QStringLiteral("moved"), path,
                                                     target, unread, kExportAgain);
        qCWarning(lcShell).noquote() << "pretest ECG not moved to" << target << ":" << told;
        Tolvane::alertWith(told);
    };
    // Once the dialog has closed: an alert raised while it still shows would be made over it and go
    // with it.
    connect(picker, &QFileDialog::fileSelected, this, moveOut, Qt::QueuedConnection);
    picker->open();
}

// False before `launch`, when there are no settings yet, or while the settings have the demo off.
// The callbacks keep the plain `demo` pointer, so the settings screen must outlive the delivery.
bool AppDelegate::startDemo()
{
    const UISettingDemoSignalView* demo = settings_ ? settings_->demoView() : nullptr;
    if (!demo || !demo->openDemo())
        return false;
    zkECGDemo& source = zkECGDemo::defaultECG();
    source.setDemoName(demo->demoName());
    // Read once and captured, so every batch of this run reaches the sink with the same rate.
    const int rate = source.rate();
    // The setting is read for each batch: switching the demo off stops the delivery at once.
    demoRunning_ = source.startECGDemoHandler(
        [this, rate, demo](const EcgBatch& batch, bool disconnected) {
            if (ecgSink_ && demo->openDemo())
                ecgSink_(batch, rate, disconnected);
        },
        // Shown at home too: the left panel has no other heart rate before a patient is picked.
        [screen = viewController_, demo](int64_t heartRate) {
            if (screen && demo->openDemo())
                screen->controller().intake().showHeartRate(heartRate, false);
        });
    qCInfo(lcShell) << "demo signal" << source.demoName() << (demoRunning_ ? "started" : "did not start");
    return demoRunning_;
}

// Does nothing unless a demo was started here, so repeated calls and the one in the destructor are
// harmless.
void AppDelegate::stopDemo()
{
    if (!demoRunning_)
        return;
    zkECGDemo::defaultECG().stop();
    demoRunning_ = false;
}

} // namespace corvana
