#pragma once

#include "app/shell/PrintServiceLauncher.h"
#include "ecgtools/util/EcgBatch.h"
#include "platform/documents/DocumentsLock.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>

#include <QMainWindow>

class QAction;
class QMenu;

namespace corvana {

class SettingsViewController;
class ViewController;

// The first object of the program: the launch sequence (protocol database, settings, print
// service), the one window with the main screen and its menu bar, the menu commands and
// their enabling by the test state, the resting-ECG export and the demo signal.
// Main thread only.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    enum class Command { Open, Tester, HomeFolder, ShowStatic, ExportPretestECG, Patients, LastOpened, Preferences };

    // An ECG batch of the demo signal, on the demo's own thread.
    using ECGSink = std::function<void(const EcgBatch& batch, int rate, bool fake)>;

    static inline const QString kPrinterTitle = QStringLiteral("Warning Corvana_Printer Failed");
    static inline const QString kPrinterMessage = QStringLiteral("Corvana_Printer not ready for your print task.\n");
    static inline const QString kNoTest = QStringLiteral("open test result first.");
    static inline const QString kNoRestingECG = QStringLiteral("export pretest ECG failed.");
    // What the user does once the cause of a refused export is put right.
    static inline const QString kExportAgain = QStringLiteral("export it again");
    static inline const QString kRecoveredTitle = QStringLiteral("Interrupted tests recovered");
    static inline const QString kRecoveredMessage =
        QStringLiteral("These tests were left uncompleted and have been completed from their recordings; each "
                       "one's reasons for termination say why it was left, and its review and report show what was "
                       "recorded:\n");
    static inline const QString kNotRecoveredTitle = QStringLiteral("Tests not yet completed");
    static inline const QString kNotRecoveredMessage =
        QStringLiteral("These tests were left uncompleted and cannot be completed yet, because their folders are "
                       "missing, cannot be read or searched, or refuse the moving of their recording files; each "
                       "line says which test and why. Their recordings stay as the disk holds them; where a line "
                       "says what may be lost, the disk refused to keep that file. Once each folder is back in its "
                       "place, this user's own and can be searched and written again, start the program again or "
                       "open the test: it is completed from its recording.\n");
    static inline const QString kRetestsTitle = QStringLiteral("Re-tests cut short");
    static inline const QString kRetestsMessage =
        QStringLiteral("These re-tests were being made when the program stopped; each line says whether it was made "
                       "again from the test it replays or removed, and why:\n");
    static inline const QString kFolderInUseTitle = QStringLiteral("Documents folder in use");
    static inline const QString kNotPrivateTitle = QStringLiteral("Documents folder not private");
    static inline const QString kFolderInUseMessage =
        QStringLiteral("The Documents folder %1 is in use by another running program (process id %2). This "
                       "program writes nothing there and closes.");
    static inline const QString kFolderChangedTitle = QStringLiteral("Documents folder changed");
    static inline const QString kFolderReplacedMessage =
        QStringLiteral("The Documents folder %1 was replaced while this program was using it. This program keeps "
                       "other programs out of both folders; a running test is recorded and completed in the folder "
                       "that was replaced, wherever it is now. Finish the test, then put that folder back before "
                       "the program starts again.");
    static inline const QString kFolderLostMessage =
        QStringLiteral("The Documents folder %1 was moved, deleted or replaced while this program was using it, and "
                       "another program may be using it now. Finish the test, then start the program again.");
    static inline const QString kLockFileForgedTitle = QStringLiteral("Lock file replaced");
    static inline const QString kLockFileForgedMessage =
        QStringLiteral("Something other than this program's lock file stood at %1: a link, a pipe or a file of "
                       "another user. It was neither read nor written through, and a new lock file was put in its "
                       "place. Let only your own user write in the Documents folder %2.");
    static inline const QString kEntriesReplacedTitle = QStringLiteral("Files replaced in the Documents folder");
    static inline const QString kEntriesReplacedMessage =
        QStringLiteral("Entries of other accounts stood where this program keeps its files:\n%1\nNothing was read "
                       "or written through them. Each was set aside, at its name with \".replaced\" added, and a "
                       "new file of this program's was put in its place. Let only your own user write in the "
                       "Documents folder %2.");
    // How often the Documents folder is checked to be the one this program holds.
    static constexpr int kFolderCheckMs = 2000;
    // How long entries set aside after the start are gathered into one alert: those of one action
    // come together, though its file work may run on other threads.
    static constexpr int kEntriesGatherMs = 300;

    AppDelegate();
    ~AppDelegate() override;

    // Takes the Documents folder for this program's life, then opens the protocol database, the
    // settings (the program's own without `settings`) and the print service (its own child,
    // started from programFolder on printPort when that is free, else on a port of its own),
    // builds the window `width` points wide and completes the tests an interruption left
    // unfinished. Shows nothing yet. False, with nothing written and launchProblem() saying why,
    // when another running program has the folder.
    bool launch(const QString& programFolder, int width, SettingsViewController* settings = nullptr,
                quint16 printPort = PrintServiceLauncher::kPort);
    // Why launch() stopped, in words for the user.
    QString launchProblem() const { return launchProblem_; }
    // Tells the user why launch() stopped and waits for the answer; the status the program then
    // ends with, as nothing of it is left to use.
    int refuseLaunch() const;
    QMainWindow* window() const { return window_; }
    ViewController* viewController() const { return viewController_; }

    // A test archive handed to the program (on its command line): asks whether to import it.
    void openFile(const QString& path);

    // Whether the command is offered in a state of the main screen.
    static bool commandEnabled(Command command, int64_t state);
    QAction* action(Command command) const { return actions_.at(command); }
    void validateCommands();

    // Writes the open test's resting ECG into Documents and offers to save it elsewhere; the
    // file written, or empty (with an alert) when there is no test or no resting ECG.
    QString exportPretestECGs();
    // The export file's name for a patient and rate: pretest_ECGs_<name>_withRate<rate>.plist.
    static QString pretestECGFileName(const QString& patientName, float rate);

    // The demo signal plays while the settings ask for it; batches go to the sink.
    void setECGSink(ECGSink sink) { ecgSink_ = std::move(sink); }
    bool startDemo();
    void stopDemo();

private:
    // One running program per Documents folder; a folder whose file system takes no locks is used
    // unlocked.
    bool takeDocumentsFolder();
    // Whether the folder at the Documents path is still the one held; the user is told once when not.
    void checkDocumentsFolder();
    // Once: something other than the program's own lock file stood at its name.
    void tellOfForgedLockFile();
    // Something other than the program's own files stood at names it writes: each entry told
    // once, those noted since the last alert in one.
    void tellOfReplacedEntries();
    // Entries set aside from now on are told soon after, whatever thread set them aside.
    void listenForReplacedEntries();
    // The print service's folder, made new when missing; empty when none can be made.
    static QString printsFolder();
    void buildMenuBar();
    // Shown once the event loop runs, over the window.
    void showWarningLater(const QString& title, const QString& text);
    // Tests a crash or power loss left unfinished: completed, and the user told once.
    void recoverInterruptedTests();
    void finishRetestsCutShort();
    QAction* addCommand(QMenu* menu, Command command, const QString& title, const QKeySequence& keys,
                        void (AppDelegate::*slot)());
    void patientsMenuAction();
    void openHistory();
    void openExistzkStressTestECG();
    void testerMenuAction();
    void homeMenuAction();
    void showStaticConfirmViewAction();
    void exportPretestECGAction();
    void preferenceSettingsAction();

    DocumentsLock documentsLock_;
    // How many of SharedFolder::replacedEntries() the user was told of.
    qsizetype entriesTold_ = 0;
    QTimer entriesGathering_;
    bool listening_ = false;
    QTimer documentsCheck_;
    bool documentsLost_ = false;
    bool lockFileTold_ = false;
    QString launchTitle_;
    QString launchProblem_;
    QPointer<QMainWindow> window_;
    SettingsViewController* settings_ = nullptr;
    ViewController* viewController_ = nullptr;
    std::map<Command, QAction*> actions_;
    ECGSink ecgSink_;
    bool demoRunning_ = false;
    PrintServiceLauncher printService_;   // ends the service it started with the program
};

} // namespace corvana
