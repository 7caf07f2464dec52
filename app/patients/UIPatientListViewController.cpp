/*
 * Shows the stored patients in one window, as a grid or as a table, with a search field above.
 * Both views lie on the same area and get the same array from showPatients; listStyleChanged
 * decides which one is visible. Showing the window loads all patients, and Return in the search
 * field narrows them. The cells' buttons come back here as action calls: a new test and the
 * opening of a stored one go to delegate_, history and edit open a detail sheet, and delete is
 * handled here.
 */
#include "app/patients/UIPatientListViewController.h"

#include "app/patients/PatientAlerts.h"
#include "app/patients/PatientCell.h"
#include "app/patients/PatientPictures.h"
#include "app/patients/PatientsMainScreen.h"
#include "app/patients/UIPatientCollectionView.h"
#include "app/patients/UIPatientDetailViewController.h"
#include "app/patients/UIPatientTableView.h"
#include "app/patients/UIPatientViewControllerDelegate.h"
#include "app/records/Patient.h"
#include "app/settings/zkStressTestGlobal.h"
#include "app/settings/SettingsSectionControls.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardStateButton.h"

#include <QLabel>
#include <QLineEdit>

namespace corvana {

namespace {

// This offset is used unscaled, while the bar's height is multiplied by the scale: at a scale of
// 0.5 the bar ends at 28 + 65 = 93.
constexpr qreal kTopBarTop = 28; // points
constexpr qreal kTopBarHeight = 130;
constexpr qreal kModeButtonSize = 100;

float uiScale()
{
    zkStressTestGlobal::defaultGlobal();
    return zkStressTestGlobal::uiScaleFactor();
}

} // namespace

// The window is built by the first call, so the application object must exist by then; later calls
// return the same window with its state.
UIPatientListViewController& UIPatientListViewController::defaultPatientViewController()
{
    // Kept for the life of the process; a widget must not outlive the application's teardown.
    static auto* screen = new UIPatientListViewController;
    return *screen;
}

UIPatientListViewController::UIPatientListViewController(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , scale_(uiScale())
{
    SettingsSectionControls::makeWhite(this);
    // The height follows from the width at 16 to 9; the layout below reads width() and height(),
    // so the size is set first.
    resize(QSize(qRound(zkStressTestGlobal::kDesignWidth * scale_), qRound(zkStressTestGlobal::kDesignWidth * scale_ * 9 / 16)));
    buildTopBar();
    const qreal barBottom = kTopBarTop + kTopBarHeight * scale_;

    auto* heading = new QLabel(tr("Patient"), this);
    heading->setGeometry(QRectF(300 * scale_, barBottom + 80 * scale_, 300, 80 * scale_).toRect());
    heading->setFont(StandardFonts::medium(72 * scale_));
    const qreal modeY = barBottom + 68 * scale_;
    // The two buttons are 100 units wide and 100 apart, so they touch. The right one ends 300
    // units from the window's edge, in line with the right edge of the list area.
    girdButton_ = modeButton(width() - 500 * scale_, modeY, QStringLiteral("patient_gird"));
    listButton_ = modeButton(width() - 400 * scale_, modeY, QStringLiteral("patient_list"));

    const qreal listTop = modeY + kModeButtonSize * scale_ + 40 * scale_;
    const QRectF area(300 * scale_, listTop, width() - 600 * scale_, height() - listTop);
    myTableView_ = new UIPatientTableView(area, scale_, this);
    myTableView_->setActionDelegate(this);
    // The window starts in grid mode, so the table is hidden explicitly; otherwise both views
    // would appear on the same area. The selected states below have to match this.
    myTableView_->hide();
    collectionView_ = new UIPatientCollectionView(area, scale_, this);
    collectionView_->setActionDelegate(this);
    girdButton_->setSelected(true);
    listButton_->setSelected(false);
}

void UIPatientListViewController::buildTopBar()
{
    topView_ = new QWidget(this);
    topView_->setGeometry(QRectF(0, kTopBarTop, width(), kTopBarHeight * scale_).toRect());
    topView_->setStyleSheet(QStringLiteral("background: rgb(245, 245, 245);"));
    const QSizeF close(80 * scale_, 80 * scale_);
    closeButton_ = new StandardStateButton(QRectF(QPointF(25 * scale_, 25 * scale_), close), topView_);
    closeButton_->setBackgroundImage(PatientPictures::picture(QStringLiteral("close"), close), ControlState::Normal);
    connect(closeButton_, &QAbstractButton::clicked, this, &UIPatientListViewController::closeView);

    searchField_ = new QLineEdit(topView_);
    const QRectF search(300 * scale_, 28 * scale_, 4500 * scale_, 80 * scale_);
    searchField_->setGeometry(search.toRect());
    searchField_->setPlaceholderText(tr("Search"));
    searchField_->setFont(zkStressTestGlobal::defaultGlobal().searchBarFont());
    searchField_->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid rgb(214, 214, 214); border-radius: %1px;"
                                               " background: transparent; }")
                                    .arg(search.height() / 2));
    searchField_->addAction(QIcon(QPixmap::fromImage(PatientPictures::picture(QStringLiteral("search"), close))),
                            QLineEdit::LeadingPosition);
    connect(searchField_, &QLineEdit::returnPressed, this, &UIPatientListViewController::textFieldShouldReturn);

    auto* separator = new QWidget(topView_);
    // The thickness is at least one pixel, as 2 units at a scale of 0.2 would round to 0. The same
    // expression serves the position and the height, which keeps the line on the bar's lower edge.
    separator->setGeometry(0, topView_->height() - qMax(1, qRound(2 * scale_)), topView_->width(), qMax(1, qRound(2 * scale_)));
    separator->setStyleSheet(QStringLiteral("background: rgb(227, 230, 230);"));
}

StandardStateButton* UIPatientListViewController::modeButton(qreal x, qreal y, const QString& picture)
{
    const QSizeF size(kModeButtonSize * scale_, kModeButtonSize * scale_);
    auto* button = new StandardStateButton(QRectF(QPointF(x, y), size), this);
    button->setBackgroundImage(PatientPictures::picture(picture, size), ControlState::Normal);
    // One picture serves both the pressed and the selected state, so the button of the current
    // mode keeps its pressed look.
    const QImage highlighted = PatientPictures::picture(picture + QStringLiteral("_highlighted"), size);
    button->setBackgroundImage(highlighted, ControlState::Highlighted);
    button->setBackgroundImage(highlighted, ControlState::Selected);
    connect(button, &QAbstractButton::clicked, this, [this, button] { listStyleChanged(button); });
    return button;
}

void UIPatientListViewController::closeView()
{
    // Hiding is enough because the window is kept for reuse; the next show loads the patients
    // again through showEvent.
    hide();
}

void UIPatientListViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    loadAllPatients();
}

void UIPatientListViewController::showPatients(const QList<Patient*>& patients)
{
    // One array for both views, so they always agree.
    const auto shared = std::make_shared<QList<Patient*>>(patients);
    collectionView_->setPatientsArray(shared);
    myTableView_->setPatientsArray(shared);
}

void UIPatientListViewController::loadAllPatients()
{
    // A query that yields no value is shown as an empty list.
    showPatients(Patient::myPatients().value_or(QList<Patient*>()));
}

void UIPatientListViewController::textFieldShouldReturn()
{
    // An empty search word brings back all patients, so clearing the field and pressing Return
    // ends a search.
    const QString word = searchField_->text();
    showPatients((word.isEmpty() ? Patient::myPatients() : Patient::patientsWithWord(word)).value_or(QList<Patient*>()));
}

void UIPatientListViewController::listStyleChanged(StandardStateButton* sender)
{
    if (sender != listButton_ && sender != girdButton_)
        return;
    const bool list = sender == listButton_;
    // One side of each choice needs the cast to the common base, since the two views are different
    // types and a conditional expression must find a single one.
    PatientItemsView* shown = list ? static_cast<PatientItemsView*>(myTableView_) : collectionView_;
    PatientItemsView* hidden = list ? static_cast<PatientItemsView*>(collectionView_) : myTableView_;
    // Reloaded before it appears, so the view does not come up with the rows it had when it was
    // last hidden.
    shown->reloadData();
    shown->show();
    hidden->hide();
    listButton_->setSelected(list);
    girdButton_->setSelected(!list);
}

bool UIPatientListViewController::showsGrid() const
{
    // Asks isHidden rather than isVisible, because a child counts as not visible while its window
    // is closed, whatever mode is set.
    return !collectionView_->isHidden();
}

void UIPatientListViewController::addButton(PatientCell* cell)
{
    if (delegate_)
        delegate_->newSchemeActionWithPatient(cell->patient());
}

void UIPatientListViewController::historyButton(PatientCell* cell)
{
    openDetail(cell, true);
}

void UIPatientListViewController::editButton(PatientCell* cell)
{
    openDetail(cell, false);
}

void UIPatientListViewController::openDetail(PatientCell* cell, bool history)
{
    auto* detail = new UIPatientDetailViewController;
    detail->setPreferredContentSize(UIPatientDetailViewController::openerContentSize());
    detail->setPatient(cell->patient());
    detail->setCancelHandler([this] { closeDetail(); });
    // A change made in the sheet refreshes the patient in both views before the sheet closes.
    detail->setChangedHandler([this](Patient* patient) {
        reloadPatient(patient);
        closeDetail();
    });
    // Closed first: what the opening tells the user must not be shown over the closing sheet.
    detail->setOpenStressTestHandler([this](StressTest* test) {
        closeDetail();
        open_exist_stresstest(test);
    });
    detail_ = detail;
    detail->present();
    // Comes after present, so the sheet is already up when it switches to the history page.
    if (history)
        detail->showHistory();
}

void UIPatientListViewController::closeDetail()
{
    // With no sheet open there is nothing to close, so a second call does no harm.
    if (detail_)
        detail_->close();
    detail_ = nullptr;
}

void UIPatientListViewController::reloadPatient(Patient* patient)
{
    // The hidden view is refreshed as well, so both show the same data after a switch of mode.
    myTableView_->reloadPatient(patient);
    collectionView_->reloadPatient(patient);
}

void UIPatientListViewController::open_exist_stresstest(StressTest* test)
{
    if (delegate_)
        delegate_->showExistDelegateWithStressTest(test);
}

void UIPatientListViewController::deleteButton(PatientCell* cell)
{
    // Read first, because the patient is still needed after the cell has been removed from its
    // view.
    Patient* patient = cell->patient();
    // The main screen's test still needs its patient.
    if (PatientsMainScreen::isInUse(patient)) {
        PatientAlerts::tell(tr("Warning"), tr("This patient's test is open on the main screen; the patient cannot be removed."));
        return;
    }
    // The cell belongs to one of the two views: the table is asked first, and the grid only if the
    // table did not have it. When neither removes it, the stored patient is left alone.
    if (!myTableView_->removeCell(cell) && !collectionView_->removeCell(cell))
        return;
    if (!Patient::removePatient(patient))
        PatientAlerts::tell(tr("Warning"), tr("The removal of the patient could not be saved."));
}

} // namespace corvana
