#include "protocolui/ProtocolListViewController.h"

#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/util/Tolvane.h"
#include "libs/stagora/ProtocolDBManager.h"
#include "libs/stagora/ProtocolRules.h"
#include "protocolui/EditableUnderline.h"
#include "protocolui/EditorAlert.h"
#include "protocolui/EditorColors.h"
#include "protocolui/EditorNotifications.h"
#include "protocolui/EditorPictures.h"
#include "protocolui/EditorStyle.h"
#include "protocolui/LanguageManager.h"
#include "protocolui/ProTableHeaderView.h"
#include "protocolui/ProtocolEditorState.h"
#include "protocolui/StageTableView.h"
#include "protocolui/UIAddProTextField.h"
#include "protocolui/UIECGInputTextField.h"
#include "protocolui/WindowView.h"

#include <QLabel>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>

namespace corvana {

namespace {

constexpr qreal kCellHeight = StageTableView::kCellHeight;
constexpr qreal kSideMargin = 30;
constexpr qreal kNameRowHeight = 70;
constexpr qreal kNameLabelWidth = 150;
constexpr qreal kNameFieldLeft = 185;
constexpr qreal kNameFieldWidthPoints = 200; // not scaled
constexpr qreal kHeaderGap = 100;            // from the name row's top to the header's
constexpr qreal kHeaderHeight = 152;
// Below the table: a gap, the buttons and the margin under them.
constexpr qreal kBelowTable = 40 + 80 + 30;
constexpr qreal kTitleFontPoints = 10; // not scaled
constexpr qreal kTitleCornerPoints = 8;
constexpr qreal kButtonFontSize = 34;
const QColor kTitleBand = QColor::fromRgb(0xF8F8F8);
const QColor kButtonBorder = QColor::fromRgb(0xCCCCCC);

const char* titleKey(ListStyle style)
{
    switch (style) {
    case ListStyle::pretest:
        return "ListTitle_Pretest";
    case ListStyle::addStress:
        return "ListTitle_AddProtocol";
    case ListStyle::addRecovery:
        return "ListTitle_AddRecovery";
    case ListStyle::editStress:
    case ListStyle::editDefaultStress:
    case ListStyle::editRecovery:
    case ListStyle::editDefaultRecovery:
        return "ListTitle_EditStress";
    case ListStyle::defaults:
        break;
    }
    return "";
}

bool isAddStyle(ListStyle style)
{
    return style == ListStyle::addStress || style == ListStyle::addRecovery;
}

StandardStateButton* makeButton(const QString& title, const QColor& titleColor, const QColor& face, QWidget* parent)
{
    auto* button = new StandardStateButton(QRectF(), parent);
    button->setTitle(title);
    button->setTitleColor(titleColor, ControlState::Normal);
    button->setFaceColor(face);
    button->setBorderColor(kButtonBorder);
    button->setBorderWidth(EditorStyle::kFieldBorderWidth);
    button->setCornerRadius(EditorStyle::kFieldCornerRadius);
    button->setFont(EditorStyle::systemFont(kButtonFontSize));
    return button;
}

} // namespace

ProtocolListViewController::ProtocolListViewController(QWidget* parent)
    : QDialog(parent)
    , m_titleNameTF(new UIAddProTextField(this))
    , m_tableView(new StageTableView(this))
    , m_lineView(new EditableUnderline(this))
    , m_headerView(new ProTableHeaderView(this))
    , m_theTitleLab(new QLabel(this))
{
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
}

ProtocolListViewController* ProtocolListViewController::create(const QString& title, const ProtocolElements& elements,
                                                               ListStyle style)
{
    auto* editor = new ProtocolListViewController;
    editor->setTheTitle(title);
    editor->theTitleLab()->setText(title);
    editor->setElements(elements);
    editor->setStyle(style);
    editor->setClickCancel([] {});
    return editor;
}

void ProtocolListViewController::setElements(const ProtocolElements& elements)
{
    m_tableView->setElements(elements);
}

const ProtocolElements& ProtocolListViewController::elements() const
{
    return m_tableView->elements();
}

qreal ProtocolListViewController::cellHeight() const
{
    return m_tableView->cellHeight();
}

int ProtocolListViewController::selectedIndex() const
{
    return m_tableView->selectedIndex();
}

void ProtocolListViewController::present()
{
    viewDidLoad();
    if (QWidget* root = Tolvane::currentRootVC())
        setParent(root, windowFlags() | Qt::Dialog);
    open();
}

void ProtocolListViewController::viewDidLoad()
{
    if (m_loaded)
        return;
    m_loaded = true;
    // Opening the editor never starts editing a stage.
    UIECGInputTextField::setSuppressFirstEdit(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setupViews();
}

void ProtocolListViewController::setupViews()
{
    const qreal w = kContentWidth;
    const int shownRows = int(std::min<qsizetype>(elements().size(), StageTableView::kMaxShownRows));
    const qreal nameTop = m_titleHeight + kSideMargin;
    qreal headerTop = kHeaderGap + nameTop;
    qreal h = headerTop + kHeaderHeight + shownRows * kCellHeight + kBelowTable;
    m_titleNameTF->setUserInteractionEnabled(false);

    setWindowTitle(localized(titleKey(m_style)));
    if (m_style == ListStyle::pretest) {
        // The pre-test phases have no name to show: the header covers the name row.
        headerTop -= nameTop;
        h -= nameTop;
    }
    m_mutableHeight = EditorStyle::scaled(h);
    m_contentSize = QSizeF(EditorStyle::scaled(w), m_mutableHeight);
    if (isAddStyle(m_style))
        enableNameEntry();
    else if (m_style == ListStyle::editStress || m_style == ListStyle::editRecovery)
        addStageButtons();
    setFixedSize(m_contentSize.toSize());

    buildTitleBand();
    buildNameRow();

    delete m_headerView;
    const QRect header = EditorStyle::frame(kSideMargin, headerTop, w - 2 * kSideMargin, kHeaderHeight);
    m_headerView = new ProTableHeaderView(header, ProtocolDBManager::share().currentDeviceType(),
                                          m_style == ListStyle::pretest, this);
    m_lineView->setGeometry(EditorStyle::frame(kSideMargin, headerTop, w - 2 * kSideMargin, 0)
                                .adjusted(0, 0, 0, int(EditableUnderline::kHeight)));
    m_lineView->raise();
    drawEditableUnderline();

    m_tableView->setGeometry(
        EditorStyle::frame(kSideMargin, headerTop + kHeaderHeight, w - 2 * kSideMargin, shownRows * kCellHeight));
    m_tableView->setStyle(m_style);
    m_tableView->setProtocolName(m_protocolName);
    m_tableView->setUnselectsOnFieldChange(true);
    m_tableView->reloadData();
    connect(m_tableView, &StageTableView::rowLeftScreen, &EditorNotifications::center(),
            &EditorNotifications::postResignFirstResponder);

    buildButtons();
}

void ProtocolListViewController::buildTitleBand()
{
    const QRect band = EditorStyle::frame(0, 0, kContentWidth, m_titleHeight);
    m_theTitleLab->setGeometry(band);
    m_theTitleLab->setAutoFillBackground(true);
    QPalette p = m_theTitleLab->palette();
    p.setColor(QPalette::Window, kTitleBand);
    p.setColor(QPalette::WindowText, Qt::gray);
    m_theTitleLab->setPalette(p);
    m_theTitleLab->setAlignment(Qt::AlignCenter);
    m_theTitleLab->setFont(StandardFonts::font(QStringLiteral("PingFangCS-Regular"), kTitleFontPoints));
    // Only the top corners are round.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, band.width(), band.height() + kTitleCornerPoints), kTitleCornerPoints,
                         kTitleCornerPoints);
    m_theTitleLab->setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void ProtocolListViewController::buildNameRow()
{
    const qreal top = m_titleHeight + kSideMargin;
    auto* label = new QLabel(QStringLiteral("Protocol: "), this);
    label->setGeometry(EditorStyle::frame(kSideMargin, top, kNameLabelWidth, kNameRowHeight));
    EditorStyle::setTextColor(label, EditorColors::color(EditorColors::CaptionText));
    label->setFont(EditorStyle::systemFont(kButtonFontSize));
    const QRect field = EditorStyle::frame(kNameFieldLeft, top, 0, kNameRowHeight);
    m_titleNameTF->setGeometry(field.x(), field.y(), int(kNameFieldWidthPoints), field.height());
    EditorStyle::setTextColor(m_titleNameTF, EditorColors::color(EditorColors::ControlText));
}

void ProtocolListViewController::buildButtons()
{
    m_cancelBtn = makeButton(localized("cancel"), Qt::black, Qt::transparent, this);
    m_confirmBtn = makeButton(localized("save"), Qt::white, EditorColors::color(EditorColors::SaveButton), this);
    connect(m_cancelBtn, &QAbstractButton::clicked, this, &ProtocolListViewController::cancelAction);
    connect(m_confirmBtn, &QAbstractButton::clicked, this, &ProtocolListViewController::confirmAction);
    placeButtons(m_mutableHeight);
}

void ProtocolListViewController::placeButtons(qreal height)
{
    const auto [cancel, confirm] =
        WindowView::buttonFrames(QSizeF(EditorStyle::scaled(kContentWidth), height), m_buttonWidth, m_buttonHeight);
    m_cancelBtn->setFrame(cancel);
    m_confirmBtn->setFrame(confirm);
    if (m_addBtn) {
        const auto [add, remove] = StageTableView::stageButtonFrames(height);
        m_addBtn->setFrame(add);
        m_removeBtn->setFrame(remove);
    }
}

void ProtocolListViewController::enableNameEntry()
{
    FieldLook look;
    look.borderColor = EditorColors::color(EditorColors::FieldBorder);
    look.borderWidth = EditorStyle::kFieldBorderWidth;
    look.cornerRadius = EditorStyle::kFieldCornerRadius;
    look.background = EditorColors::color(EditorColors::NameFieldBackground);
    m_titleNameTF->setLook(look);
    m_titleNameTF->setPlaceholderText(localized("placeholder"));
    m_titleNameTF->setUserInteractionEnabled(true);
    addStageButtons();
}

void ProtocolListViewController::addStageButtons()
{
    const QSizeF side(EditorStyle::scaled(StageTableView::kStageButtonSide),
                      EditorStyle::scaled(StageTableView::kStageButtonSide));
    m_addBtn = new StandardStateButton(QRectF(), this);
    m_addBtn->setImage(EditorPictures::picture(QStringLiteral("add"), side), ControlState::Normal);
    m_removeBtn = new StandardStateButton(QRectF(), this);
    m_removeBtn->setImage(EditorPictures::picture(QStringLiteral("delete"), side), ControlState::Normal);
    connect(m_addBtn, &QAbstractButton::clicked, this, &ProtocolListViewController::addStage);
    connect(m_removeBtn, &QAbstractButton::clicked, this, &ProtocolListViewController::removeStage);
}

void ProtocolListViewController::drawEditableUnderline()
{
    m_lineView->drawEditableUnderline(m_style, ProtocolDBManager::share().currentDeviceType() != DeviceType::Ergometer,
                                      m_headerView->elementWidth());
}

void ProtocolListViewController::addStage()
{
    if (!m_tableView->addStage())
        return;
    resizeForStageCount(true);
    if (elements().size() > StageTableView::kMaxShownRows)
        m_tableView->scrollToBottom();
}

void ProtocolListViewController::removeStage()
{
    if (m_tableView->removeStage())
        resizeForStageCount(false);
}

void ProtocolListViewController::resizeForStageCount(bool added)
{
    const qsizetype rows = elements().size();
    const qreal change = StageTableView::heightChange(added, rows, cellHeight());
    m_mutableHeight += change;
    const int tableHeight = m_tableView->height() + qRound(change);
    if (rows > StageTableView::kMaxShownRows)
        return;
    setFixedSize(QSizeF(m_contentSize.width(), m_mutableHeight).toSize());
    m_tableView->resize(m_tableView->width(), tableHeight);
    placeButtons(m_mutableHeight);
}

void ProtocolListViewController::dismiss(int result)
{
    QDialog::done(result);
}

void ProtocolListViewController::cancelAction()
{
    QPointer<ProtocolListViewController> self(this);
    const auto discard = [self] {
        if (!self)
            return;
        const std::function<void()> cancel = self->m_clickCancel;
        self->dismiss(Rejected);
        if (cancel)
            cancel();
    };
    if (!UIECGInputTextField::isProtocolEdited())
        discard();
    else
        showConfirmAlert(localized("alert_unsaved"), discard);
}

void ProtocolListViewController::reject()
{
    cancelAction();
}

ProtocolKind ProtocolListViewController::kind() const
{
    switch (m_style) {
    case ListStyle::pretest:
        return ProtocolKind::Pretest;
    case ListStyle::addRecovery:
    case ListStyle::editRecovery:
    case ListStyle::editDefaultRecovery:
        return ProtocolKind::Recovery;
    case ListStyle::addStress:
    case ListStyle::editStress:
    case ListStyle::editDefaultStress:
    case ListStyle::defaults:
        break;
    }
    return ProtocolKind::Stress;
}

bool ProtocolListViewController::rowsCanRun() const
{
    const ProtocolElements& rows = elements();
    const bool timed = std::all_of(rows.begin(), rows.end(), [](const auto& row) {
        return row->second >= row->BPFirst && row->second >= row->PrintFirst;
    });
    // No duration, a negative time to target or a load past the device: nothing a test can run.
    return timed
        && (rows.isEmpty()
            || ProtocolRules::areValidRows(rows, kind(), ProtocolDBManager::share().currentDeviceType()));
}

void ProtocolListViewController::confirmAction()
{
    const QString name = m_titleNameTF->text();
    ProtocolDBManager& db = ProtocolDBManager::share();
    if (m_style != ListStyle::pretest && name.isEmpty()) {
        showConfirmAlert(localized("alert_noName"));
        return;
    }
    if (isAddStyle(m_style) && db.isExistProtocol(name, db.currentDeviceType())) {
        showConfirmAlert(localized("alert_nameInvalid"));
        return;
    }
    if (!rowsCanRun()) {
        showConfirmAlert(localized("alert_dataFailure"));
        return;
    }
    if (m_clickConfirm && !m_clickConfirm())
        return;
    dismiss(Accepted);
}

bool ProtocolListViewController::takeDatabaseAnswer(ProtocolDBResult result)
{
    if (result == ProtocolDBResult::Success)
        return true;
    showConfirmAlert(EditorAlert::refusal(result));
    return false;
}

QMessageBox* ProtocolListViewController::showConfirmAlert(const QString& message, std::function<void()> confirm,
                                                          std::function<void()> cancel)
{
    return EditorAlert::show(this, message, std::move(confirm), std::move(cancel));
}

void ProtocolListViewController::mousePressEvent(QMouseEvent* event)
{
    QDialog::mousePressEvent(event);
    EditorNotifications::center().postResignFirstResponder();
}

} // namespace corvana
