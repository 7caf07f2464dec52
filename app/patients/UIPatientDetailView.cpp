/*
 * Puts the face, the menu and two pages into one pop-over and passes what happens in them to the
 * owner's callbacks. Form and history share one rectangle; setPatient() fills both and showPage()
 * shows one of them at a time. A picked photo is scaled, encoded and left with the form as
 * pending, while the patient object is not touched here. setEditable() reads the current patient
 * to decide on the History entry, so it has to follow setPatient().
 */
#include "app/patients/UIPatientDetailView.h"

#include "app/patients/PatientAlerts.h"
#include "app/patients/PatientPictures.h"
#include "app/patients/PatientsMainScreen.h"
#include "app/patients/UIPatientDetailMenuTableViewCell.h"
#include "app/patients/UIPatientHistoryView.h"
#include "app/patients/UIPatientInformationView.h"
#include "app/records/Patient.h"
#include "app/settings/SettingsSectionControls.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/util/Tolvane.h"

#include <QBuffer>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QPointer>

namespace corvana {

namespace {

constexpr qreal kLeftWidth = 600;
constexpr qreal kFaceBackHeight = 640;
constexpr qreal kMenuRowHeight = 142;
constexpr qreal kCloseSize = 80;

const QColor kPanelColor = Tolvane::colorFromHEXString(QStringLiteral("f7fafc"));

// Empty data and data that cannot be decoded both give a null image, which setPatient() treats as
// having no photo.
QImage decoded(const QByteArray& data)
{
    return data.isEmpty() ? QImage() : QImage::fromData(data);
}

} // namespace

UIPatientDetailView::UIPatientDetailView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
{
    // Must come before buildMenu(), which takes the menu's height from height().
    setGeometry(frame.toRect());
    SettingsSectionControls::makeWhite(this);
    buildFace();
    buildMenu();

    // Everything right of the menu column: a frame 2273 units wide leaves 1673 for the page.
    const QRectF page(kLeftWidth * scale, 0, frame.width() - kLeftWidth * scale, frame.height());
    informationView_ = new UIPatientInformationView(page, scale, this);
    historyView_ = new UIPatientHistoryView(page, scale, this);
    historyView_->hide();
    // The callbacks are looked up when the form reports, not now, so the owner can set them after
    // construction. The patient passed on is the form's own, which matters for a newly created
    // one.
    informationView_->setHandler([this](bool created) {
        const PatientHandler& handler = created ? addPatienHandler_ : changedHandler_;
        if (handler)
            handler(informationView_->patient());
    });
    historyView_->setOpen_stresstest_handler([this](StressTest* test) {
        if (openStressTestHandler_)
            openStressTestHandler_(test);
    });

    const qreal close = kCloseSize * scale;
    // Being 80 wide and starting 136 from the right edge, the button keeps a margin of 56. It is
    // created after both pages and so lies above them.
    closeButton_ = new StandardStateButton(QRectF(frame.width() - 136 * scale, 16 * scale, close, close), this);
    closeButton_->setBackgroundImage(PatientPictures::picture(QStringLiteral("close"), QSizeF(close, close)),
                                     ControlState::Normal);
    closeButton_->setBackgroundImage(PatientPictures::picture(QStringLiteral("close_highlighted"), QSizeF(close, close)),
                                     ControlState::Highlighted);
    connect(closeButton_, &QAbstractButton::clicked, this, &UIPatientDetailView::close);
    // Comes last because it touches both pages and both menu rows.
    selectMenuRow(0);
}

void UIPatientDetailView::buildFace()
{
    faceBackView_ = new QWidget(this);
    faceBackView_->setGeometry(QRectF(0, 0, kLeftWidth * scale_, kFaceBackHeight * scale_).toRect());
    faceBackView_->setStyleSheet(QStringLiteral("background: #f7fafc;"));
    const QRectF face(90 * scale_, 110 * scale_, kFaceSize * scale_, kFaceSize * scale_);
    faceImageView_ = new QLabel(this);
    faceImageView_->setGeometry(face.toRect());
    showFace({});

    // Covers exactly the same square as the face label and is created after it, so it lies on top
    // and takes the clicks; half the width as corner radius makes it a circle.
    takeFaceImageButton_ = new StandardStateButton(face, this);
    takeFaceImageButton_->setCornerRadius(face.width() / 2);
    takeFaceImageButton_->setClipsToBounds(true);
    const QSizeF photo(100 * scale_, 100 * scale_);
    takeFaceImageButton_->setImage(PatientPictures::picture(QStringLiteral("photo"), photo), ControlState::Normal);
    takeFaceImageButton_->setImage(PatientPictures::picture(QStringLiteral("photo_highlighted"), photo),
                                   ControlState::Highlighted);
    takeFaceImageButton_->setTitle(tr("Edit"));
    takeFaceImageButton_->setFont(StandardFonts::medium(50 * scale_));
    takeFaceImageButton_->setTitleColor(Qt::white, ControlState::Normal);
    takeFaceImageButton_->setTitleColor(Tolvane::colorFromHEXString(QStringLiteral("e5f7f8")), ControlState::Highlighted);
    // Equal and opposite top and bottom insets move the title down by 85 units without changing
    // the height of its box, which puts "Edit" below the camera picture.
    takeFaceImageButton_->setTitleInsets(QMarginsF(0, 85 * scale_, 0, -85 * scale_));
    connect(takeFaceImageButton_, &QAbstractButton::clicked, this, &UIPatientDetailView::selectFaceImage);
}

void UIPatientDetailView::buildMenu()
{
    menuTableView_ = new QWidget(this);
    // Takes the rest of the left column: from 640 units down to the bottom of the view.
    menuTableView_->setGeometry(
        QRectF(0, kFaceBackHeight * scale_, kLeftWidth * scale_, height() - kFaceBackHeight * scale_).toRect());
    // A palette, not a style sheet: the menu rows paint their own selected background.
    menuTableView_->setAutoFillBackground(true);
    QPalette p = menuTableView_->palette();
    p.setColor(QPalette::Window, kPanelColor);
    menuTableView_->setPalette(p);
    const QStringList names = {tr("Information"), tr("History")};
    const QStringList icons = {QStringLiteral("information"), QStringLiteral("history")};
    for (int row = 0; row < 2; ++row) {
        auto* cell = new UIPatientDetailMenuTableViewCell(QSizeF(kLeftWidth * scale_, kMenuRowHeight * scale_), scale_,
                                                          menuTableView_);
        cell->move(0, qRound(row * kMenuRowHeight * scale_));
        cell->setMenuName(names[row]);
        cell->setIconName(icons[row]);
        // The row is captured by value, since the loop variable is gone by the time a tap arrives.
        connect(cell, &UIPatientDetailMenuTableViewCell::tapped, this, [this, row] { selectMenuRow(row); });
        menuCells_[size_t(row)] = cell;
    }
    // There is no patient yet; setEditable() decides later whether the entry opens up.
    menuCells_[1]->setAvailable(false);
}

void UIPatientDetailView::showFace(const QImage& image)
{
    // The picture is kept as given; only the label gets the round version.
    faceImage_ = image;
    faceImageView_->setPixmap(QPixmap::fromImage(
        PatientPictures::circleFace(image, faceImageView_->width(), Tolvane::colorFromHEXString(QStringLiteral("b3d8da")))));
}

void UIPatientDetailView::setPatient(Patient* patient)
{
    patient_ = patient;
    const QImage face = patient ? decoded(patient->faceimage()) : QImage();
    // Over a photo the button lays a black veil of alpha 77 out of 255, about 30 percent, so that
    // its white title stays readable; without a photo it stays clear.
    takeFaceImageButton_->setFaceColor(face.isNull() ? QColor(Qt::transparent) : QColor(0, 0, 0, 77));
    showFace(face);
    for (size_t row = 0; row < menuCells_.size(); ++row)
        menuCells_[row]->setSelected(row == 0);
    informationView_->setPatient(patient);
    historyView_->setPatient(patient);
}

void UIPatientDetailView::setEditable(bool editable)
{
    editable_ = editable;
    informationView_->setEditable(editable);
    // A photo reaches the patient only with Save, so it is offered only while the form saves.
    takeFaceImageButton_->setEnabled(editable);
    const int64_t state = PatientsMainScreen::state();
    // Differs from the states in which the pop-over makes the form editable: in kReview the
    // history can be offered although the form is locked, and in kPrepared it is the other way
    // round.
    const bool historyState = state == PatientsMainScreen::kHome || state == PatientsMainScreen::kReview;
    // Even in a fitting state the entry needs a patient with at least one test.
    menuCells_[1]->setAvailable(historyState && patient_ && !patient_->myStressTests().isEmpty());
}

void UIPatientDetailView::showPage(bool history)
{
    informationView_->setVisible(!history);
    historyView_->setVisible(history);
    for (size_t row = 0; row < menuCells_.size(); ++row)
        menuCells_[row]->setSelected((row == 1) == history);
}

// Goes straight to the page without asking whether the History entry is available, unlike
// selectMenuRow(1).
void UIPatientDetailView::showHistory()
{
    showPage(true);
}

void UIPatientDetailView::selectMenuRow(int row)
{
    if (row == 0) {
        showPage(false);
        return;
    }
    if (menuCells_[1]->available()) {
        showPage(true);
        return;
    }
    // Only the marks move; the form stays visible behind the alert. Once the alert is answered,
    // showPage(false) puts the mark back on row 0.
    menuCells_[0]->setSelected(false);
    menuCells_[1]->setSelected(true);
    // The view may be destroyed while the alert is up, so the callback holds a QPointer and does
    // nothing if it has become null.
    PatientAlerts::tell(tr("Can NOT show history."), QString(), [view = QPointer(this)] {
        if (view)
            view->showPage(false);
    });
}

int UIPatientDetailView::selectedMenuRow() const
{
    // Reads the mark, not the page: during the "Can NOT show history." alert this is 1 while
    // isShowingHistory() is still false.
    return menuCells_[1]->isSelected() ? 1 : 0;
}

bool UIPatientDetailView::isShowingHistory() const
{
    // isVisible() would be false whenever the pop-over itself is off screen; isHidden() tells
    // which page was chosen even before it is shown.
    return !historyView_->isHidden();
}

void UIPatientDetailView::selectFaceImage()
{
    auto* picker = new QFileDialog(Tolvane::currentRootVC(), tr("Photo"), QString(),
                                   tr("Images (*.png *.jpg *.jpeg *.bmp *.gif)"));
    // open() returns at once, so no caller is left to delete the picker; it deletes itself when
    // closed.
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->setFileMode(QFileDialog::ExistingFile);
    picker->setOption(QFileDialog::DontUseNativeDialog);
    // With this as context object the connection ends with the view, so a late choice cannot call
    // into a destroyed one.
    connect(picker, &QFileDialog::fileSelected, this, [this](const QString& path) {
        QImageReader reader(path);
        // Applies the orientation stored in the file; otherwise photos taken with a turned camera
        // would appear on their side.
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (image.isNull()) {
            PatientAlerts::tell(tr("Warning"), tr("The picture could not be read."));
            return;
        }
        didPickImage(image);
    });
    picker->open();
}

void UIPatientDetailView::didPickImage(const QImage& image)
{
    // Without a patient the picked photo is dropped and the face stays as it was.
    if (!patient_)
        return;
    // The target is the label's size in pixels, so the stored resolution depends on the UI scale:
    // 420 units at scale 0.5 give 210 pixels.
    const QImage squared = Tolvane::scaleImage(image, faceImageView_->size());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    squared.save(&buffer, "PNG");
    informationView_->setPendingFaceImage(png);
    // Shows what the encoded bytes decode to, so the preview is the very picture handed to the
    // form.
    showFace(decoded(png));
}

void UIPatientDetailView::close()
{
    // Whatever was picked or typed stays out of the patient: only Save writes it.
    informationView_->setPendingFaceImage({});
    // Called last, after the pending photo is cleared, because the owner is free to close the
    // pop-over from here.
    if (cancelHandler_)
        cancelHandler_();
}

} // namespace corvana
