/*
 * Builds the pop-over, fills its fields from the mark and writes them back through storeFields,
 * which both Save and willPrint use. The mark's manualSaved flag decides its fate: storeFields
 * sets it, and hideEvent removes a mark that still lacks it. The fields must therefore be stored
 * before the pop-over is hidden.
 */
#include "app/monitor/UIManualEventViewController.h"

#include "app/monitor/ProgressLog.h"
#include "app/records/ManualEvent.h"
#include "app/settings/SettingsViewController.h"
#include "app/settings/UISettingsStringsListView.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/UIStandardSelectButton.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace corvana {

namespace {

const EventPopoverBase::Actions kActions = {"Remove Event?", "Do you want to remove this event ?", "ManualEvent.png",
                                            "ManualEvent", "Create manual report image failed."};

// Read again for each pop-over, so each shows the settings' list as it then stands; a missing list
// gives no items. An item's number is its row, so the third text gets 2.
NSItemObjects symptomItems()
{
    NSItemObjects items;
    SettingsViewController& settings = SettingsViewController::defaultSettings();
    // The section objects hold the lists; they exist once the screen has been built.
    settings.viewDidLoad();
    const QStringList texts = settings.markView()->customStringsArray().value_or(QStringList());
    for (qsizetype i = 0; i < texts.size(); ++i)
        items.append(NSItemObject(texts[i], float(i)));
    return items;
}

QString boxSheet(float scale)
{
    // Both sizes are cut to whole pixels. At scale 0.5 the border would become 0 and vanish, so
    // qMax keeps it at 1, while the radius becomes 5.
    return QStringLiteral("background: white; color: #294559; border: %1px solid #dde0e2; border-radius: %2px;")
        .arg(qMax(1, int(scale)))
        .arg(int(10 * scale));
}

} // namespace

UIManualEventViewController::UIManualEventViewController(ProgressMarker* marker, float scale)
    : EventPopoverBase(marker, kActions, QSizeF(720, 480), scale)
    , selectButton_(new UIStandardSelectButton(QRectF(180 * scale, 114 * scale, 520 * scale, 56 * scale), scale, this))
    , noteTextView_(new QTextEdit(this))
    , saveButton_(new QPushButton(QStringLiteral("Save"), this))
{
    addLabel({30, 30, 200, 40}, StandardFonts::semiBold(30 * scale), "294559", QStringLiteral("Mark"));
    addLabel({30, 114, 150, 40}, StandardFonts::font(QStringLiteral("PingFangSC-Light"), 30 * scale), "606972",
             QStringLiteral("Symptom"));
    addLabel({30, 195, 150, 40}, StandardFonts::font(QStringLiteral("PingFangSC-Light"), 30 * scale), "606972",
             QStringLiteral("Note"));
    selectButton_->setAvailableItems(symptomItems());
    selectButton_->setFont(StandardFonts::regular(30 * scale));
    selectButton_->setStyleSheet(boxSheet(scale));
    noteTextView_->setGeometry(QRectF(180 * scale, 195 * scale, 520 * scale, 186 * scale).toRect());
    noteTextView_->setFont(StandardFonts::regular(30 * scale));
    noteTextView_->setStyleSheet(boxSheet(scale));
    saveButton_->setGeometry(QRectF(565 * scale, 406 * scale, 130 * scale, 50 * scale).toRect());
    saveButton_->setFont(StandardFonts::medium(30 * scale));
    saveButton_->setStyleSheet(
        QStringLiteral("QPushButton { background: #52b6b8; color: white; border: none; border-radius: %1px; }")
            .arg(int(10 * scale)));
    connect(saveButton_, &QPushButton::clicked, this, &UIManualEventViewController::saveAction);
    placeDeleteButton({405, 405, 130, 50}, 10);
    // The mark's symptom becomes the button's title, so storeFields writes the same text back
    // unless another is chosen.
    if (ManualEvent* mark = event()) {
        selectButton_->setTitle(mark->symptom());
        noteTextView_->setPlainText(mark->note());
    }
}

ManualEvent* UIManualEventViewController::event() const
{
    return static_cast<ManualEvent*>(record());
}

void UIManualEventViewController::storeFields()
{
    ManualEvent* mark = event();
    // A mark deleted meanwhile must not be written again. The caller gets no sign of it, and
    // saveAction goes on to close the pop-over.
    if (!mark || mark->isDeleted()) {
        qCWarning(lcProgress) << "The mark was removed while its pop-over was open; nothing saved.";
        return;
    }
    // hideEvent reads this flag; without it the mark would be removed on closing.
    mark->manualSaved = true;
    mark->print = printButton()->isChecked();
    mark->note = noteTextView_->toPlainText();
    // No choice made keeps the symptom the mark had.
    if (!selectButton_->title().isEmpty())
        mark->symptom = selectButton_->title();
    mark->save();
}

void UIManualEventViewController::saveAction()
{
    storeFields();
    // The marker may have been drawn anew while the pop-over was open.
    closeThenOnMarker([](ProgressMarker* shown) {
        if (shown)
            shown->update();
    });
}

void UIManualEventViewController::willPrint()
{
    // What was typed is printed with the mark and kept with it.
    storeFields();
}

void UIManualEventViewController::hideEvent(QHideEvent* event)
{
    EventPopoverBase::hideEvent(event);
    // A widget can be hidden more than once; only the first time may take the mark away.
    if (closed_)
        return;
    // Set before removeEvent, so that a further hide event during the removal returns above.
    closed_ = true;
    // The parameter hides the method of the same name, hence the explicit this.
    ManualEvent* mark = this->event();
    if (mark && !mark->manualSaved())
        removeEvent();
}

} // namespace corvana
