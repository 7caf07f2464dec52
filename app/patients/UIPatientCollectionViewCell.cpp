/*
 * Lays out one patient tile, with face, name, four rows of caption and value, and buttons, from
 * design units times the scale. The constructor places the rows for a name of one line;
 * fillTexts() then writes the patient's data and moves the rows down by the height a longer name
 * adds. rowsShift_ remembers the shift in force, so the same tile can be filled again for another
 * patient without the rows drifting. The height allowed for the name keeps the lowest row above
 * the Edit and Delete buttons.
 */
#include "app/patients/UIPatientCollectionViewCell.h"

#include "app/patients/PatientPictures.h"
#include "app/records/Patient.h"
#include "app/settings/UISettingsUnitView.h"
#include "ecgtools/controls/NameLinesView.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardStateButton.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace corvana {

namespace {

constexpr qreal kLabelX = 50;
constexpr qreal kLabelWidth = 150;
constexpr qreal kLineHeight = 29;
// The face's top margin and its height, then a gap of 60, which puts the name at 251.
constexpr qreal kNameY = 50 + 141 + 60;
constexpr qreal kNameHeight = 33;
constexpr qreal kNameGap = 50;
constexpr qreal kNameRightMargin = 30;
constexpr qreal kRowGap = 30;
constexpr int kRows = 4;
constexpr qreal kButtonsFromBottom = 88;
// With a tile 700 high, kNameRoom below comes to 700 - 88 - 6 - 4 * 29 - 3 * 30 - 50 - 251 = 99
// units, three times the usual name height of 33. A change to one of these figures changes how
// long a name may grow.
constexpr qreal kAboveButtons = 6;
// A long name takes more lines, the rows under it moving down to just above the edit button.
constexpr qreal kNameRoom = UIPatientCollectionViewCell::kHeight - kButtonsFromBottom - kAboveButtons -
                            kRows * kLineHeight - (kRows - 1) * kRowGap - kNameGap - kNameY;
const char* const kCaptionColor = "a6b3c2";
const char* const kValueColor = "4f6678";
constexpr qreal kIconTitleGap = 8;

// Small screens round the font up against its box: the label grows to the font's full line.
int lineHeight(const QFont& font, qreal boxHeight)
{
    return std::max(qRound(boxHeight), QFontMetrics(font).height());
}

} // namespace

UIPatientCollectionViewCell::UIPatientCollectionViewCell(const QSizeF& size, float scale, QWidget* parent)
    : PatientCell(scale, parent)
{
    resize(size.toSize());
    // Back to design units, in which the frames below are worked out before being scaled again.
    const qreal w = size.width() / scale;
    const qreal h = size.height() / scale;
    auto* background = new QLabel(this);
    // Larger than the tile on purpose: around 640 × 700 it reaches 80 units past the left and
    // right sides and 50 past top and bottom, and Qt clips a child to its parent. Being made
    // first, it stays beneath the other children.
    background->setGeometry(QRectF(-80 * scale, -50 * scale, 800 * scale, 800 * scale).toRect());
    background->setPixmap(QPixmap::fromImage(PatientPictures::picture(QStringLiteral("patient_gird_bg"), background->size())));
    makeFace(QRectF(50 * scale, 50 * scale, 141 * scale, 141 * scale), 4);
    addButton_ = makeButton(QRectF((w - 190) * scale, 30 * scale, 80 * scale, 80 * scale), QStringLiteral("add_button"));
    historyButton_ =
        makeButton(QRectF((w - 110) * scale, 30 * scale, 80 * scale, 80 * scale), QStringLiteral("folder_button"));

    nameLines_ = new NameLinesView("000000", Qt::AlignLeft | Qt::AlignVCenter, this);
    // Clear of the tile's right edge, under the history button's right side.
    nameLines_->setGeometry(QRectF(kLabelX * scale, kNameY * scale, (w - kLabelX - kNameRightMargin) * scale, 0).toRect());
    // The pixel height of a one-line name, for which the rows need no shift; fillTexts() compares
    // the real height with it.
    nameBoxHeight_ = lineHeight(nameFont(), kNameHeight * scale);
    const QStringList captions = {tr("Gender:"), tr("Age:"), tr("Height:"), tr("Weight:")};
    QList<QLabel*> values;
    qreal y = kNameY + kNameHeight + kNameGap;
    for (const QString& caption : captions) {
        rows_.append(label(QRectF(kLabelX, y, kLabelWidth, kLineHeight), valueFont(), kCaptionColor, caption));
        values.append(label(QRectF(kLabelX + kLabelWidth, y, w - kLabelX - kLabelWidth, kLineHeight), valueFont(),
                            kValueColor));
        y += kLineHeight + kRowGap;
    }
    // Captions and values share one list because fillTexts() has to move them together.
    rows_.append(values);
    // The values stand in the order of the captions above, so reordering the captions means
    // changing these indexes too.
    genderValueLabel_ = values[0];
    ageValueLabel_ = values[1];
    heightValueLabel_ = values[2];
    weightValueLabel_ = values[3];
    editButton_ = textButton(QRectF(50, h - kButtonsFromBottom, 150, 44), tr("Edit"), QStringLiteral("edit_button"));
    deleteButton_ =
        textButton(QRectF(w - 180, h - kButtonsFromBottom, 150, 44), tr("Delete"), QStringLiteral("delete_button"));
}

QFont UIPatientCollectionViewCell::nameFont() const
{
    return StandardFonts::medium(32 * scale_);
}

QFont UIPatientCollectionViewCell::valueFont() const
{
    return StandardFonts::font(QStringLiteral("PingFangSC-Light"), 28 * scale_);
}

QLabel* UIPatientCollectionViewCell::label(const QRectF& designFrame, const QFont& font, const char* color,
                                           const QString& text)
{
    auto* view = new QLabel(text, this);
    view->setFont(font);
    view->setGeometry(qRound(designFrame.x() * scale_), qRound(designFrame.y() * scale_),
                      qRound(designFrame.width() * scale_), lineHeight(font, designFrame.height() * scale_));
    view->setStyleSheet(QStringLiteral("color: #%1; background: transparent;").arg(QLatin1String(color)));
    return view;
}

StandardStateButton* UIPatientCollectionViewCell::textButton(const QRectF& designFrame, const QString& title,
                                                             const QString& picture)
{
    const QRectF frame(designFrame.x() * scale_, designFrame.y() * scale_, designFrame.width() * scale_,
                       designFrame.height() * scale_);
    StandardStateButton* button = makeButton(frame, picture);
    // Emptied for both states, so that the picture shows as the 34-unit icon set next and not
    // across the whole button.
    button->setBackgroundImage({}, ControlState::Normal);
    button->setBackgroundImage({}, ControlState::Disabled);
    button->setImage(PatientPictures::picture(picture, QSizeF(34 * scale_, 34 * scale_)), ControlState::Normal);
    button->setTitle(title);
    // The icon leads and the title follows it; centred, both would share the middle.
    button->setContentAlignment(Qt::AlignLeft);
    button->setTitleInsets(QMarginsF(kIconTitleGap * scale_, 0, 0, 0));
    button->setFont(StandardFonts::font(QStringLiteral("PingFangSC-Light"), 26 * scale_));
    button->setTitleColor(QColor(QStringLiteral("#") + QLatin1String(kValueColor)), ControlState::Normal);
    return button;
}

void UIPatientCollectionViewCell::fillTexts(const Patient& patient)
{
    nameLines_->showName(patient.firstname(), patient.lastname(), nameFont(), valueFont(), kNameRoom * scale_);
    // showName() must run first, as the height read here is its result. A name shorter than one
    // line's box gives 0, so the rows never move above their first places. At the full 99 units
    // the shift is about 66, and the last row, which ended at 540, ends at 606, 6 above the
    // buttons at 612.
    const int shift = std::max(0, nameLines_->height() - nameBoxHeight_);
    // The old shift is taken off as the new one is added: a row at 400 under a shift of 30 goes to
    // 380 when the next name needs just 10.
    for (QLabel* row : std::as_const(rows_))
        row->move(row->x(), row->y() + shift - rowsShift_);
    // Stored after the loop, which still needs the previous value for each row.
    rowsShift_ = shift;
    genderValueLabel_->setText(patient.genderString());
    ageValueLabel_->setText(patient.ageString());
    heightValueLabel_->setText(UISettingsUnitView::heightStringWith(patient.height()));
    weightValueLabel_->setText(UISettingsUnitView::weightStringWith(patient.weight()));
}

} // namespace corvana
