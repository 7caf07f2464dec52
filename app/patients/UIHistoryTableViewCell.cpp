/*
 * Builds and runs one row of the history list, laid out in design units multiplied by scale_.
 * setTest() fills the first line from left to right, each label starting where the one before it
 * ends, and disables the buttons that need a record when there is none. Remove and re-test are
 * handed to the owner through handlers, while opening the folder and exporting are done here. An
 * export first writes the archive into the Documents folder, then moves it to the place chosen in
 * the dialog; exportZKStressFile_ carries the path between these two steps.
 */
#include "app/patients/UIHistoryTableViewCell.h"

#include "app/patients/PatientAlerts.h"
#include "app/records/Patient.h"
#include "app/records/StressImportExportObject.h"
#include "app/records/StressTest.h"
#include "app/records/UnfinishedTestText.h"
#include "app/settings/SettingsSectionControls.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/UIStandardButton.h"
#include "ecgtools/util/Tolvane.h"
#include "platform/documents/DocumentsFolder.h"
#include "platform/documents/SharedFolder.h"
#include "platform/documents/WriteFault.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QUrl>

namespace corvana {

namespace {

constexpr qreal kFontSize = 30;
// Tops of the row's two lines in design units; makeLabel() and placeButtons() multiply them by the
// scale.
constexpr qreal kFirstLine = 36;
constexpr qreal kSecondLine = 106;

} // namespace

UIHistoryTableViewCell::UIHistoryTableViewCell(const QSizeF& size, float scale, QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
{
    // Sized first, because placeButtons() reads width() and height() at the end of the
    // constructor.
    resize(size.toSize());
    SettingsSectionControls::makeWhite(this);
    // The widths given to the first-line labels are provisional: setTest() refits the ones it
    // shows to their texts.
    durationLabel_ = makeLabel(QRectF(412, kFirstLine, 120, 50), "ff9945", "f5e8d4");
    schemeNameLabel_ = makeLabel(QRectF(572, kFirstLine, 120, 50), "1aabab", "d6f2f2");
    datetimeLabel_ = makeLabel(QRectF(30, kFirstLine, 352, 50), "000000", nullptr);
    // The size is in pixels but makeLabel() takes design units, hence the division by scale.
    // Taking off 60 leaves a margin of 30 at either side.
    disagnoseLabel_ = makeLabel(QRectF(30, kSecondLine, size.width() / scale - 60, 34), "8294ab", nullptr);
    disagnoseLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    patientNameLabel_ = makeLabel(QRectF(702, kFirstLine, 240, 60), "294559", nullptr);
    patientNameLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    uriLabel_ = makeLabel(QRectF(0, kSecondLine, size.width() / scale - 360, 60), "8294ab", nullptr);
    uriLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    folderButton_ = makeButton(tr("Folder"), &UIHistoryTableViewCell::folderButtonAction);
    reTestButton_ = makeButton(tr("Re test"), &UIHistoryTableViewCell::reTestButtonAction);
    removeButton_ = makeButton(tr("Remove"), &UIHistoryTableViewCell::removeButtonAction);
    exportButton_ = makeButton(tr("Export"), &UIHistoryTableViewCell::exportButtonAction);
    bottomLine_ = new QWidget(this);
    bottomLine_->setStyleSheet(QStringLiteral("background: rgb(245, 252, 252);"));
    // Comes last, since it moves the four buttons, uriLabel_ and bottomLine_, which must exist by
    // now.
    placeButtons();
}

QLabel* UIHistoryTableViewCell::makeLabel(const QRectF& designFrame, const char* text, const char* background)
{
    auto* label = new QLabel(this);
    label->setGeometry(QRectF(designFrame.x() * scale_, designFrame.y() * scale_, designFrame.width() * scale_,
                              designFrame.height() * scale_)
                           .toRect());
    label->setFont(StandardFonts::regular(kFontSize * scale_));
    label->setAlignment(Qt::AlignCenter);
    // Without a background colour the label is see-through and reads as plain text instead of a
    // badge.
    const QString fill = background ? QStringLiteral("#") + QLatin1String(background) : QStringLiteral("transparent");
    label->setStyleSheet(QStringLiteral("color: #%1; background: %2; border-radius: %3px;")
                             .arg(QLatin1String(text), fill)
                             .arg(8 * scale_));
    return label;
}

UIStandardButton* UIHistoryTableViewCell::makeButton(const QString& title, void (UIHistoryTableViewCell::*action)())
{
    // Made at the origin with a stand-by width; placeButtons() gives the button its real frame.
    auto* button = new UIStandardButton(QRectF(0, 0, 200 * scale_, 60 * scale_), scale_, this);
    button->setTitle(title);
    connect(button, &QAbstractButton::clicked, this, action);
    return button;
}

void UIHistoryTableViewCell::placeButtons()
{
    // The buttons hang from the right edge: fromRight is the distance from that edge to the
    // button's left side. With 740, 510 and 280 and a width of 200 the upper three stand 30 units
    // apart and end 80 before the edge; Folder starts at 330, is 300 wide and ends 30 before it.
    const qreal w = width();
    const auto place = [this, w](UIStandardButton* button, qreal fromRight, qreal y, qreal width) {
        button->setFrame(QRectF(w - fromRight * scale_, y * scale_, width * scale_, 60 * scale_));
    };
    place(reTestButton_, 740, kFirstLine, 200);
    place(removeButton_, 510, kFirstLine, 200);
    place(exportButton_, 280, kFirstLine, 200);
    place(folderButton_, 330, kSecondLine, 300);
    // The key label starts at x = 0, so this width ends it 30 units left of the Folder button. On
    // a row narrower than 360 units the width stays at 0 instead of going negative.
    uriLabel_->resize(qMax(0, int(w - 360 * scale_)), uriLabel_->height());
    bottomLine_->setGeometry(0, height() - 1, width(), 1);
}

void UIHistoryTableViewCell::resizeEvent(QResizeEvent*)
{
    placeButtons();
}

void UIHistoryTableViewCell::fitAfter(QLabel* label, const QLabel* before, qreal gap)
{
    // QRect::right() is the last pixel inside the label, so 1 is added to get the first one after
    // it. At scale 0.5, a label at x 15 that is 100 wide has right() 114, and a gap of 40 puts the
    // next label at 114 + 1 + 20 = 135. With no label before it, the label keeps its x.
    const qreal x = before ? before->geometry().right() + 1 + gap * scale_ : label->x();
    // Measured from the text now in the label, so the text must be set before this call, and the
    // label before it must be fitted already. The extra 20 units give a centred text 10 at either
    // side.
    const qreal width = QFontMetricsF(label->font()).horizontalAdvance(label->text()) + 20 * scale_;
    label->setGeometry(QRectF(x, label->y(), width, label->height()).toRect());
}

void UIHistoryTableViewCell::setTest(const QString& entry, StressTest* test)
{
    entry_ = entry;
    test_ = test;
    // Remove is left out of this list, so an entry whose test is gone can still be taken off.
    for (UIStandardButton* button : {folderButton_, reTestButton_, exportButton_})
        button->setEnabled(test != nullptr);
    if (!test) {
        datetimeLabel_->setText(tr("Test not found"));
        fitAfter(datetimeLabel_, nullptr, 0);
        for (QLabel* label : {durationLabel_, schemeNameLabel_, patientNameLabel_})
            label->hide();
        disagnoseLabel_->clear();
        // There is no record to ask for its URI here, so the stored entry itself is shown.
        uriLabel_->setText(QStringLiteral("ID:%1").arg(entry));
        return;
    }
    datetimeLabel_->setText(test->dateString());
    fitAfter(datetimeLabel_, nullptr, 0);
    durationLabel_->setText(UnfinishedTestText::totalTime(*test));
    fitAfter(durationLabel_, datetimeLabel_, 40);
    schemeNameLabel_->setText(test->schemeName());
    fitAfter(schemeNameLabel_, durationLabel_, 40);
    patientNameLabel_->setText(test->patient() ? test->patient()->name() : QString());
    fitAfter(patientNameLabel_, schemeNameLabel_, 40);
    disagnoseLabel_->setText(test->summery());
    uriLabel_->setText(QStringLiteral("ID:%1").arg(test->URI()));
    folderButton_->setTitle(test->folder());
}

bool UIHistoryTableViewCell::isPlainName(const QString& name)
{
    // Both kinds of slash are refused on every platform, because the name can come from a record
    // made elsewhere. "a/b", "a\b", ".." and an empty name fail, while "..a" passes. A NUL is
    // refused too, since functions that take C strings would cut the name there.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

void UIHistoryTableViewCell::folderButtonAction()
{
    if (!test_)
        return;
    // The folder name comes from the record, which an imported archive may have set.
    const QString folder = test_->folder();
    if (!isPlainName(folder)) {
        Tolvane::alertWith(tr("The test's folder name is not valid."));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(documentsPath(folder))))
        Tolvane::alertWith(tr("The folder could not be opened."));
}

void UIHistoryTableViewCell::reTestButtonAction()
{
    if (!test_)
        return;
    // The answer comes through a callback, and the row may have been deleted by then, for instance
    // by a reload of the table. The QPointer then reads null and nothing is run.
    PatientAlerts::ask(tr("Are you sure?"),
                       tr("This result may create by older version, this action will retest the ECG in this version.\n"),
                       tr("Re test"), [cell = QPointer(this)] {
                           if (cell && cell->retestHandler_)
                               cell->retestHandler_(cell->test_);
                       });
}

void UIHistoryTableViewCell::removeButtonAction()
{
    // Nothing may follow this call, since the handler can take this row out of the table.
    if (removeHandler_)
        removeHandler_(this);
}

void UIHistoryTableViewCell::exportButtonAction()
{
    if (!test_)
        return;
    const QString name = test_->exportStressSuggestFileName();
    // The name is joined to the Documents path below, so one with a separator or ".." would put
    // the archive in another folder.
    if (!isPlainName(name)) {
        Tolvane::alertWith(tr("Export failed"));
        return;
    }
    exportZKStressFile_ = documentsPath(name);
    // A second export of the same test replaces the archive the first one left here, once its
    // own is whole; another account's entry at the name is set aside, never deleted.
    QString error;
    // The archive is made before the dialog opens, so a failed export ends here and no place to
    // save is asked for.
    if (!StressImportExportObject::exportStressTestInPlace(*test_, exportZKStressFile_, &error)) {
        qWarning().noquote() << "export failed:" << error;
        Tolvane::alertWith(tr("Export failed"), error);
        return;
    }
    auto* picker = new QFileDialog(Tolvane::currentRootVC(), tr("Export"), exportZKStressFile_);
    // open() below returns at once and leaves the dialog running, so the dialog has to free itself
    // when it closes.
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->setAcceptMode(QFileDialog::AcceptSave);
    picker->setOption(QFileDialog::DontUseNativeDialog);
    picker->selectFile(name);
    // Once the dialog has closed: an alert raised while it still shows would be made over it and
    // go with it.
    connect(picker, &QFileDialog::fileSelected, this, [this](const QString& path) { moveExportTo(path); },
            Qt::QueuedConnection);
    picker->open();
}

bool UIHistoryTableViewCell::moveExportTo(const QString& destination)
{
    // Choosing the archive's own place in Documents means it is already where it should be. Both
    // paths are made absolute first, so a relative spelling of the same file compares equal.
    if (QFileInfo(destination).absoluteFilePath() == QFileInfo(exportZKStressFile_).absoluteFilePath())
        return true;
    // Through the open Documents folder: only the archive made here leaves it, never what another
    // account put at its name while the dialog was open. The save dialog already asked before
    // replacing a file.
    bool unread = false;
    // The file is named relative to the Documents folder, which is why just its last component is
    // passed. moveOut() may set unread, which goes into the alert below.
    if (SharedFolder(documentsFolder())
            .moveOut(QFileInfo(exportZKStressFile_).fileName(), destination, SharedFolder::AtDestination::Replace,
                     &unread))
        return true;
    Tolvane::alertWith(WriteFault::notHandedOn(QStringLiteral("The archive"), QStringLiteral("moved"),
                                               exportZKStressFile_, destination, unread, tr("export again")));
    return false;
}

void UIHistoryTableViewCell::mouseReleaseEvent(QMouseEvent* event)
{
    // The position is relative to the row, so a press that is dragged off the row and released
    // outside does not count as a tap.
    if (rect().contains(event->position().toPoint()))
        emit tapped(this);
}

} // namespace corvana
