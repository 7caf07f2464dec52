#include "protocolui/ZKEditProtocolView.h"

#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardBlockView.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "libs/stagora/ProtocolDBManager.h"
#include "protocolui/EditorColors.h"
#include "protocolui/EditorStyle.h"
#include "protocolui/LanguageManager.h"
#include "protocolui/ProtocolEditorLog.h"
#include "protocolui/ProtocolEditorState.h"
#include "protocolui/ProtocolBlock.h"
#include "protocolui/ProtocolInfoLine.h"
#include "protocolui/ProtocolListViewController.h"

#include <QLabel>
#include <QLineEdit>

namespace corvana {

namespace {

constexpr qreal kBlockHeight = 400;
constexpr qreal kPretestBlockTop = -20;
constexpr qreal kInfoFontSize = 30;
constexpr qreal kDimmedTitle = 0.5;

void addCaption(const char* key, const QRect& frame, QWidget* block)
{
    auto* caption = new QLabel(localized(key), block);
    caption->setGeometry(frame);
    EditorStyle::applyCaptionStyle(caption);
}

} // namespace

ZKEditProtocolView::ZKEditProtocolView(const QRect& frame, float scale, DeviceType type, bool isMile, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(frame);
    ProtocolEditorState::setScale(scale);
    ProtocolDBManager::share().setCurrentDeviceType(type);
    ProtocolEditorState::setMile(isMile);
    m_defaultOption = ProtocolDBManager::share().getSelectedProtocols();
    qCInfo(lcProtocolEditor) << m_defaultOption;
    buildPretestBlock();
    m_stress = new ProtocolBlock(this, ProtocolBlock::kStress, m_defaultOption.value(1));
    m_recovery = new ProtocolBlock(this, ProtocolBlock::kRecovery, m_defaultOption.value(m_defaultOption.size() - 1));
}

qreal ZKEditProtocolView::designWidth() const
{
    return width() / ProtocolEditorState::scale();
}

void ZKEditProtocolView::buildPretestBlock()
{
    const qreal w = designWidth();
    m_pretestBgView = new UIStandardBlockView(EditorStyle::scaledRect(0, kPretestBlockTop, w, kBlockHeight),
                                              float(ProtocolEditorState::scale()), this);
    m_pretestBgView->setBlockName(localized("pretest"));
    addCaption("rest", EditorStyle::frame(48, 105, 150, 56), m_pretestBgView);
    addCaption("protocol", EditorStyle::frame(48, 191, 150, 56), m_pretestBgView);

    m_pretestPullView = new UIStandardSelectButton(EditorStyle::scaledRect(208, 105, 180, 56),
                                                   float(ProtocolEditorState::scale()), m_pretestBgView);
    m_pretestPullView->setFont(EditorStyle::systemFont(EditorStyle::kCaptionFontSize));
    m_pretestPullView->setAvailableItems(EditorStyle::itemsFromNames(ProtocolDBManager::share().getPretestProtocols()));
    m_pretestPullView->setBorderWidth(EditorStyle::kFieldBorderWidth);
    m_pretestPullView->setBorderColor(EditorColors::color(EditorColors::FieldBorder));
    m_pretestPullView->setTitle(m_defaultOption.value(0));
    m_pretestPullView->setFaceColor(EditorColors::color(EditorColors::FieldBackground));
    m_pretestPullView->setTitleColor(EditorColors::color(EditorColors::ControlText), ControlState::Normal);

    auto* table = new QLineEdit(QStringLiteral("  Pretest"), m_pretestBgView);
    table->setGeometry(EditorStyle::frame(208, 191, 400, 56));
    EditorStyle::applyFieldStyle(table);
    table->setFont(EditorStyle::systemFont(EditorStyle::kCaptionFontSize));
    EditorStyle::setTextColor(table, EditorColors::color(EditorColors::ControlText));
    EditorStyle::setUserInteraction(table, false, Qt::NoFocus);

    auto* edit = new StandardStateButton(EditorStyle::scaledRect(638, 191, 160, 56), m_pretestBgView);
    EditorStyle::applyButtonStyle(edit, localized("edit"));
    connect(edit, &QAbstractButton::clicked, this, &ZKEditProtocolView::pretestEditAction);

    m_pretestInfoLab = new QLabel(m_pretestBgView);
    EditorStyle::setTextColor(m_pretestInfoLab, EditorColors::color(EditorColors::CaptionText));
    m_pretestInfoLab->setFont(EditorStyle::systemFont(kInfoFontSize));
    EditorStyle::placeLine(m_pretestInfoLab, EditorStyle::frame(208, 275, w - 180, 30));
    m_pretestInfoLab->setText(pretestInfoText());
}

QString ZKEditProtocolView::pretestInfoText() const
{
    QString info = localized("rest_info");
    const ProtocolElements rows = ProtocolDBManager::share().getPretestData();
    for (int phase = 0; phase < rows.size(); ++phase)
        info.replace(QStringLiteral("@%1").arg(phase + 1), QString::number(rows[phase]->saving));
    return info;
}

void ZKEditProtocolView::pretestEditAction()
{
    auto* editor = ProtocolListViewController::create(QStringLiteral("Edit Pretest"),
                                                      ProtocolDBManager::share().getPretestData(), ListStyle::pretest);
    editor->setClickConfirm([editor] {
        ProtocolDBManager& db = ProtocolDBManager::share();
        return editor->takeDatabaseAnswer(db.saveTable(db.pretestTableName(), editor->elements()));
    });
    editor->present();
    qCInfo(lcProtocolEditor) << "编辑运动前协议";
}

void ZKEditProtocolView::refreshInfoLine(QLabel* label, StandardStateButton* deleteButton, const QString& name)
{
    ProtocolDBManager& db = ProtocolDBManager::share();
    deleteButton->setTitleColor(EditorStyle::color(EditorColors::ControlText,
                                                   db.isDefaultProtocol(name) ? kDimmedTitle : 1.0),
                                ControlState::Normal);
    label->setText(ProtocolInfoLine::text(db.getProtocolSummaryWithName(name), db.currentDeviceType(), m_weight));
}

void ZKEditProtocolView::saveWithSetProtocolHandler(const ProtocolHandler& handler)
{
    const auto titles = [this] {
        return QStringList{m_pretestPullView->title(), protocolPullView()->title(), recoveryPullView()->title()};
    };
    const QStringList chosen = titles();
    ProtocolDBManager::share().setSelectedPretest(chosen[0], chosen[1], chosen[2]);
    const QStringList again = titles();
    if (handler)
        handler(again[0], again[1], again[2]);
}

UIStandardBlockView* ZKEditProtocolView::protocolBgView() const
{
    return m_stress->bgView();
}

UIStandardSelectButton* ZKEditProtocolView::protocolPullView() const
{
    return m_stress->pullView();
}

QLabel* ZKEditProtocolView::maxinfoLab() const
{
    return m_stress->infoLab();
}

StandardStateButton* ZKEditProtocolView::proEditBtn() const
{
    return m_stress->editBtn();
}

StandardStateButton* ZKEditProtocolView::proAddBtn() const
{
    return m_stress->addBtn();
}

StandardStateButton* ZKEditProtocolView::proDelBtn() const
{
    return m_stress->delBtn();
}

QString ZKEditProtocolView::stressName() const
{
    return m_stress->chosenName();
}

UIStandardBlockView* ZKEditProtocolView::recoveryBgView() const
{
    return m_recovery->bgView();
}

UIStandardSelectButton* ZKEditProtocolView::recoveryPullView() const
{
    return m_recovery->pullView();
}

QLabel* ZKEditProtocolView::recoveryInfoLab() const
{
    return m_recovery->infoLab();
}

StandardStateButton* ZKEditProtocolView::recEditBtn() const
{
    return m_recovery->editBtn();
}

StandardStateButton* ZKEditProtocolView::recAddBtn() const
{
    return m_recovery->addBtn();
}

StandardStateButton* ZKEditProtocolView::recDelBtn() const
{
    return m_recovery->delBtn();
}

QString ZKEditProtocolView::recoveryName() const
{
    return m_recovery->chosenName();
}

void ZKEditProtocolView::proEditAction()
{
    m_stress->editAction();
}

void ZKEditProtocolView::proAddAction()
{
    m_stress->addAction();
}

void ZKEditProtocolView::proDeleteAction()
{
    m_stress->deleteAction();
}

void ZKEditProtocolView::recoveryEditAction()
{
    m_recovery->editAction();
}

void ZKEditProtocolView::recoveryAddAction()
{
    m_recovery->addAction();
}

void ZKEditProtocolView::recoveryDeleteAction()
{
    m_recovery->deleteAction();
}

} // namespace corvana
