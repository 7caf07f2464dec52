/*
 * Shows the progress of a DeviceCheck as a column of rows with two buttons below. Showing the
 * dialog starts the check through appear() and hiding it calls disappear(), whichever way it was
 * closed. The check answers with signals: rowsRebuilt replaces the cells, and rowChanged passes a
 * new state to one of them. The buttons act on the check alone and do not close the dialog
 * themselves.
 */
#include "app/control/UIStartDeviceCheckingViewController.h"

#include "app/control/UIDeviceCheckTableViewCell.h"
#include "ecgtools/controls/UIStandardButton.h"

#include <QLabel>
#include <QVBoxLayout>

namespace corvana {

namespace {

const QColor kShadedRow(0xF0, 0xFA, 0xFA);

} // namespace

UIStartDeviceCheckingViewController::UIStartDeviceCheckingViewController(zkDeviceControllerView& devices,
                                                                         const DeviceSettings& settings, float scale,
                                                                         QWidget* parent, MainLog* log)
    : QDialog(parent)
    , check_(devices, settings, log)
    , scale_(scale)
{
    const qreal s = scale;
    setWindowTitle(QStringLiteral("Devices checking ..."));
    resize(QSizeF(600 * s, 1000 * s).toSize());
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    auto* title = new QLabel(windowTitle(), this);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPixelSize(qRound(40 * s));
    font.setBold(true);
    title->setFont(font);
    title->setGeometry(QRectF(0, 60 * s, width(), 80 * s).toRect());

    resultTableView_ = new QWidget(this);
    auto* rows = new QVBoxLayout(resultTableView_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The stretch stays last and takes the spare height, which keeps the fixed-height rows
    // together at the top.
    rows->addStretch();

    cancelButton_ = new UIStandardButton(QRectF(0, 0, 180 * s, 60 * s), scale, this);
    cancelButton_->setTitle(QStringLiteral("Cancel"));
    continueButton_ = new UIStandardButton(QRectF(0, 0, 280 * s, 60 * s), scale, this);
    continueButton_->setTitle(QStringLiteral("Skip & Continue"));
    QImage yellow(1, 1, QImage::Format_ARGB32);
    yellow.fill(Qt::yellow);
    continueButton_->setBackgroundImage(yellow, ControlState::Normal);
    connect(cancelButton_, &QAbstractButton::clicked, &check_, &DeviceCheck::cancelCheck);
    connect(continueButton_, &QAbstractButton::clicked, &check_, &DeviceCheck::ignoreCheck);

    connect(&check_, &DeviceCheck::rowsRebuilt, this, &UIStartDeviceCheckingViewController::rebuildRows);
    connect(&check_, &DeviceCheck::rowChanged, this, [this](int row, int state) {
        // row is used as an index without a test, so the check must send rows below kRowCount. A
        // slot without a cell is passed over.
        if (UIDeviceCheckTableViewCell* cell = cells_[row])
            cell->setState(state);
    });
}

void UIStartDeviceCheckingViewController::rebuildRows()
{
    auto* rows = static_cast<QVBoxLayout*>(resultTableView_->layout());
    // Deleting a widget also takes it out of its layout, so just the stretch remains and the
    // inserts below can count from 0. The reference lets the slot itself be cleared.
    for (UIDeviceCheckTableViewCell*& cell : cells_) {
        delete cell;
        cell = nullptr;
    }
    for (int row = 0; row < DeviceCheck::kRowCount; ++row) {
        const QString name = check_.identifierFor(DeviceCheck::Row(row));
        auto* cell = new UIDeviceCheckTableViewCell(name, scale_, resultTableView_);
        cell->setDeviceName(name);
        // Rows 0, 2 and so on are shaded, the others white.
        cell->setBgColor(row % 2 == 0 ? kShadedRow : QColor(Qt::white));
        cell->setFixedHeight(qRound(120 * scale_));
        rows->insertWidget(row, cell);
        cells_[row] = cell;
    }
}

void UIStartDeviceCheckingViewController::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    check_.appear();
}

void UIStartDeviceCheckingViewController::hideEvent(QHideEvent* event)
{
    // The check is told first, before the base class handles the hide.
    check_.disappear();
    QDialog::hideEvent(event);
}

void UIStartDeviceCheckingViewController::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const qreal s = scale_;
    // At 600 x 1000 and scale 1 the table covers y 170 to 880 and the buttons start at y 900. The
    // continue button is 280 wide, so an offset of 290 leaves 10 at the right edge.
    resultTableView_->setGeometry(QRectF(10 * s, 170 * s, width() - 20 * s, height() - 170 * s - 120 * s).toRect());
    const qreal buttonsY = height() - 100 * s;
    cancelButton_->move(qRound(10 * s), qRound(buttonsY));
    continueButton_->move(qRound(width() - 290 * s), qRound(buttonsY));
    // The title is found by the object name given in the constructor, so the two strings must
    // match. Its width alone follows the dialog, which keeps the text centred; position and height
    // stay as first set.
    if (auto* title = findChild<QLabel*>(QStringLiteral("title")))
        title->setFixedWidth(width());
}

} // namespace corvana
