/*
 * Edits one text through tapped rows, typed phrases and removed rows. Each of these works out a
 * new text with PhraseText and passes it to changeText, which stores it, ticks the rows afresh and
 * calls the handler. The phrases are in items_, and cells_ holds their row widgets in the same
 * order. Since refreshExistItem deletes and recreates those widgets, a cell pointer must not be
 * kept across it. The text given to setExistString also stays in sourceString_, from where Cancel
 * hands it back.
 */
#include "app/report/UIItemsSelectorViewController.h"

#include "app/report/PhraseText.h"
#include "app/report/UIItemSelectorTableViewCell.h"
#include "app/settings/UISettingsStringsListView.h"
#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/util/Tolvane.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace corvana {

namespace {

constexpr qreal kButtonFontSize = 36;
constexpr qreal kTitleFontSize = 50;

// The size is raised to at least 1 by 1, so the painter never gets a null image. At 90 by 90 the
// circle is 86 wide, each arm 21.5 long and the stroke 8.6 thick.
QImage roundSign(const QSizeF& size, const QColor& color, bool plus)
{
    QImage image(size.toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(image.rect()).adjusted(2, 2, -2, -2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(circle);
    painter.setPen(QPen(Qt::white, std::max(1.0, circle.width() / 10), Qt::SolidLine, Qt::RoundCap));
    const QPointF c = circle.center();
    const qreal arm = circle.width() * 0.25;
    painter.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
    if (plus)
        painter.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
    return image;
}

} // namespace

QImage UIItemsSelectorViewController::picture(const QString& name, const QSizeF& size)
{
    if (name == QLatin1String("add"))
        return roundSign(size, Tolvane::colorFromHEXString(QStringLiteral("1c9999")), true);
    if (name == QLatin1String("delete"))
        return roundSign(size, Tolvane::colorFromHEXString(QStringLiteral("d9534f")), false);
    return {};
}

// A scale of zero or less means the UI scale factor; the comma calls defaultGlobal() first and
// discards its result. The scale must be set before buildControls, which sizes everything with it,
// and the controls must exist before refreshExistItem fills the list.
UIItemsSelectorViewController::UIItemsSelectorViewController(float scale, QWidget* parent)
    : QDialog(parent)
    , scale_(scale > 0 ? scale : (zkStressTestGlobal::defaultGlobal(), zkStressTestGlobal::uiScaleFactor()))
{
    setWindowTitle(tr("Phrases"));
    setModal(true);
    resize(QSizeF(kDesignWidth * scale_, kDesignHeight * scale_).toSize());
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    buildControls();
    refreshExistItem();
}

QRectF UIItemsSelectorViewController::design(qreal x, qreal y, qreal width, qreal height) const
{
    return {x * scale_, y * scale_, width * scale_, height * scale_};
}

void UIItemsSelectorViewController::buildControls()
{
    const qreal w = kDesignWidth, h = kDesignHeight;
    titleLabel_ = new QLabel(tr("Examination finding"), this);
    titleLabel_->setGeometry(design(30, 30, w - 30, 70).toRect());
    titleLabel_->setFont(StandardFonts::medium(kTitleFontSize * scale_));
    titleLabel_->setStyleSheet(QStringLiteral("color: #193649;"));

    newItemInput_ = new UIStandardInputTextField(design(50, 110, w - 150, 65), scale_, this);
    newItemInput_->setStyle(1);
    newItemInput_->setPlaceholderText(tr("New item"));
    newItemInput_->setRegex(QString::fromUtf8(PhraseText::kNewPhrasePattern));
    newItemInput_->setChangedHandler([this](const QString& text) { newItemChanged(text); });

    newItemButton_ = new StandardStateButton(design(w - 120, 98, 90, 90), this);
    newItemButton_->setBackgroundImage(picture(QStringLiteral("add"), design(0, 0, 90, 90).size()), ControlState::Normal);
    // Stays disabled until newItemChanged sees an acceptable phrase.
    newItemButton_->setEnabled(false);
    connect(newItemButton_, &QAbstractButton::clicked, this, &UIItemsSelectorViewController::newItemButtonAction);

    myTableView_ = new QScrollArea(this);
    // The list is 1059 units high, room for about 12.6 rows of 84, and ends at 1264, above the
    // buttons at 1354.
    myTableView_->setGeometry(design(30, 205, w - 30, h - 435).toRect());
    myTableView_->setFrameShape(QFrame::NoFrame);
    myTableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because setWidget hands it to the scroll area, which then owns it.
    // The scroll area does not resize it, so refreshExistItem has to.
    rowsView_ = new QWidget;
    myTableView_->setWidget(rowsView_);

    const QFont buttonFont = StandardFonts::regular(kButtonFontSize * scale_);
    cancelButton_ = new StandardStateButton(design(w - 555, h - 140, 233, 80), this);
    cancelButton_->setTitle(tr("Cancel"));
    cancelButton_->setFont(buttonFont);
    cancelButton_->setTitleColor(Qt::black, ControlState::Normal);
    cancelButton_->setCornerRadius(8 * scale_);
    cancelButton_->setBorderColor(QColor::fromRgbF(0.76f, 0.76f, 0.76f));
    cancelButton_->setBorderWidth(2 * scale_);
    connect(cancelButton_, &QAbstractButton::clicked, this, &UIItemsSelectorViewController::cancelButtonAction);

    confirmButton_ = new StandardStateButton(design(w - 292, h - 140, 233, 80), this);
    confirmButton_->setTitle(tr("Confirm"));
    confirmButton_->setFont(buttonFont);
    confirmButton_->setTitleColor(Qt::white, ControlState::Normal);
    confirmButton_->setFaceColor(QColor::fromRgbF(0.11f, 0.60f, 0.60f));
    confirmButton_->setCornerRadius(8 * scale_);
    connect(confirmButton_, &QAbstractButton::clicked, this, &UIItemsSelectorViewController::confirmButtonAction);
}

UIItemsSelectorViewController* UIItemsSelectorViewController::presentFor(const QString& title,
                                                                         UISettingsStringsListView& list,
                                                                         const QString& fieldText,
                                                                         StringHandler writeField)
{
    auto* picker = new UIItemsSelectorViewController(0, Tolvane::currentRootVC());
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->titleLabel()->setText(title);
    // A settings list without custom strings opens the picker with no rows.
    picker->setItemsArray(list.customStringsArray().value_or(QStringList()));
    picker->setExistString(fieldText);
    picker->setHandler(std::move(writeField));
    // Both lambdas hold the settings list by reference, so it must live until the picker is gone.
    picker->setRemoveItemHandler([&list](const QString& phrase) { list.removeItem(phrase); });
    picker->setNewItemHandler([&list](const QString& phrase) { list.addItem(phrase); });
    // Returns at once, without waiting for the user. The returned pointer is valid only until the
    // picker closes and deletes itself.
    picker->open();
    return picker;
}

void UIItemsSelectorViewController::setItemsArray(const QStringList& items)
{
    items_ = items;
    refreshExistItem();
}

// Also resets what Cancel will restore, so a call in the middle of editing moves that point. The
// handler is not called.
void UIItemsSelectorViewController::setExistString(const QString& text)
{
    existString_ = text;
    sourceString_ = text;
    refreshExistItem();
}

// Null for a row out of range, including the -1 that indexOf gives for an unknown cell; tapRow
// relies on this.
UIItemSelectorTableViewCell* UIItemsSelectorViewController::cell(int row) const
{
    return row >= 0 && row < cells_.size() ? cells_[row] : nullptr;
}

void UIItemsSelectorViewController::refreshExistItem()
{
    // Deletes at once, so a cell whose own event or signal is still running must first be taken
    // out of cells_, as removeCell does.
    qDeleteAll(cells_);
    cells_.clear();
    const qreal rowHeight = kRowHeight * scale_;
    // The frame width: the viewport is not laid out before the picker is first shown.
    const int width = myTableView_->maximumViewportSize().width();
    // The extra pixel makes up for the fraction lost in the cast: three rows of 46.2 are 138.6,
    // cut to 138, and 139 holds them.
    rowsView_->resize(width, int(rowHeight * qreal(items_.size())) + 1);
    for (qsizetype i = 0; i < items_.size(); ++i) {
        auto* cell = new UIItemSelectorTableViewCell(QRectF(0, rowHeight * qreal(i), width, rowHeight), scale_, rowsView_);
        cell->setString(items_[i]);
        cell->setInclude(PhraseText::contains(existString_, items_[i]));
        cell->setRemoveHandler([this](UIItemSelectorTableViewCell* c) { removeCell(c); });
        // The row number is looked up when the tap comes, not stored in the lambda.
        cell->setTapHandler([this](UIItemSelectorTableViewCell* c) { tapRow(int(cells_.indexOf(c))); });
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        cell->show();
        cells_.append(cell);
    }
}

// Every row is checked against the new text, not just the one that caused the change, so a phrase
// listed twice has the same tick in both rows.
void UIItemsSelectorViewController::changeText(const QString& text)
{
    existString_ = text;
    for (UIItemSelectorTableViewCell* c : cells_)
        c->setInclude(PhraseText::contains(existString_, c->string()));
    if (handler_)
        handler_(existString_);
}

void UIItemsSelectorViewController::tapRow(int row)
{
    UIItemSelectorTableViewCell* tapped = cell(row);
    if (!tapped)
        return;
    const bool ticked = !tapped->include();
    tapped->setInclude(ticked);
    // Without a handler only the tick turns and the text stays as it was. With one, changeText
    // sets the tick again from what the new text really contains.
    if (!handler_)
        return;
    const QString phrase = tapped->string();
    changeText(ticked ? PhraseText::appendTicked(existString_, phrase) : PhraseText::cut(existString_, phrase));
}

void UIItemsSelectorViewController::newItemChanged(const QString& text)
{
    newItemButton_->setEnabled(PhraseText::isAcceptableNewPhrase(text));
}

void UIItemsSelectorViewController::newItemButtonAction()
{
    const QString phrase = newItemInput_->text();
    // Checked again because this method is public and can be called without the button, whose
    // enabled state guards only clicks.
    if (!PhraseText::isAcceptableNewPhrase(phrase))
        return;
    if (newItemHandler_)
        newItemHandler_(phrase);
    // The row has to exist before changeText runs, since that call ticks it once the phrase is in
    // the text.
    items_.prepend(phrase);
    refreshExistItem();
    changeText(PhraseText::appendAdded(existString_, phrase));
    newItemInput_->clear();
    // Set here so that it does not depend on clear() reporting a change.
    newItemButton_->setEnabled(false);
}

void UIItemsSelectorViewController::removeCell(UIItemSelectorTableViewCell* cell)
{
    // Copied first, as the phrase is still needed after the text, the settings list and the rows
    // begin to change.
    const QString phrase = cell->string();
    changeText(PhraseText::cut(existString_, phrase));
    if (removeItemHandler_)
        removeItemHandler_(phrase);
    // Takes out only the first match, so a second entry with the same phrase keeps its row.
    items_.removeOne(phrase);
    // The cell is running this call; it goes with the next turn of the event loop.
    cells_.removeOne(cell);
    // It remains a child of rowsView_ until deleted and would otherwise show among the rebuilt
    // rows.
    cell->hide();
    cell->deleteLater();
    refreshExistItem();
}

void UIItemsSelectorViewController::dismissWith(const QString& text)
{
    // Deletion on close waits for the event loop, so the handler and the text, which refers to a
    // member of this object, are still alive for the call below.
    close();
    if (handler_)
        handler_(text);
}

// Hands over the current text once more, even if changeText has already sent it.
void UIItemsSelectorViewController::confirmButtonAction()
{
    dismissWith(existString_);
}

// Brings back only the text. Phrases added to or removed from the settings list in the meantime
// stay that way.
void UIItemsSelectorViewController::cancelButtonAction()
{
    dismissWith(sourceString_);
}

} // namespace corvana
