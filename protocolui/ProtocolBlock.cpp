#include "protocolui/ProtocolBlock.h"

#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardBlockView.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "ecgtools/util/Tolvane.h"
#include "libs/stagora/ProtocolDBManager.h"
#include "protocolui/EditorAlert.h"
#include "protocolui/EditorColors.h"
#include "protocolui/EditorStyle.h"
#include "protocolui/LanguageManager.h"
#include "protocolui/ProtocolEditorLog.h"
#include "protocolui/ProtocolEditorState.h"
#include "protocolui/ProtocolListViewController.h"
#include "protocolui/UIAddProTextField.h"
#include "protocolui/ZKEditProtocolView.h"

#include <QLabel>
#include <QPointer>

namespace corvana {

namespace {

constexpr qreal kBlockHeight = 400;
constexpr qreal kInfoFontSize = 30;
constexpr qreal kButtonWidth = 180;
constexpr qreal kRowHeight = 56;
constexpr qreal kButtonTop = 245;

ProtocolDBManager& db()
{
    return ProtocolDBManager::share();
}

// What the database's refusal of a new protocol is logged as.
const char* refusalLine(ProtocolDBResult result)
{
    switch (result) {
    case ProtocolDBResult::NameInvalid:
        return "协议名失效";
    case ProtocolDBResult::NoProtocolData:
        return "没有协议数据";
    case ProtocolDBResult::AlreadyExists:
        return "该协议已存在";
    case ProtocolDBResult::Failure:
        return "未知错误";
    case ProtocolDBResult::Success:
        break;
    }
    return "";
}

} // namespace

const ProtocolBlock::Traits ProtocolBlock::kStress = {
    .kind = ProtocolKind::Stress,
    .top = 320,
    .nameKey = "stress",
    .fieldStyledPullDown = true,
    .infoWidthLess = 180,
    .editTitle = "Edit Stress",
    .editStyle = ListStyle::editStress,
    .editBuiltInStyle = ListStyle::editDefaultStress,
    .addTitle = "Add Protocol",
    .addStyle = ListStyle::addStress,
    .deletedLine = "删除运动协议",
};

const ProtocolBlock::Traits ProtocolBlock::kRecovery = {
    .kind = ProtocolKind::Recovery,
    .top = 660,
    .nameKey = "recover",
    .fieldStyledPullDown = false,
    .infoWidthLess = 300,
    .editTitle = "Edit Recovery",
    .editStyle = ListStyle::editRecovery,
    .editBuiltInStyle = ListStyle::editDefaultRecovery,
    .addTitle = "Add Recovery",
    .addStyle = ListStyle::addRecovery,
    .deletedLine = "删除恢复协议",
};

ProtocolBlock::ProtocolBlock(ZKEditProtocolView* panel, const Traits& traits, const QString& savedChoice)
    : QObject(panel)
    , m_panel(panel)
    , m_traits(traits)
{
    build(savedChoice);
}

void ProtocolBlock::build(const QString& savedChoice)
{
    const float scale = float(ProtocolEditorState::scale());
    const qreal width = m_panel->width() / ProtocolEditorState::scale();
    m_bgView = new UIStandardBlockView(EditorStyle::scaledRect(0, m_traits.top, width, kBlockHeight), scale, m_panel);
    m_bgView->setBlockName(localized(m_traits.nameKey));
    auto* caption = new QLabel(localized("protocol"), m_bgView);
    caption->setGeometry(EditorStyle::frame(48, 105, 150, kRowHeight));
    EditorStyle::applyCaptionStyle(caption);

    m_pullView = new UIStandardSelectButton(EditorStyle::scaledRect(208, 105, 400, kRowHeight), scale, m_bgView);
    const QStringList protocols = names();
    if (m_traits.kind == ProtocolKind::Recovery)
        qCInfo(lcProtocolEditor) << protocols;
    m_pullView->setAvailableItems(EditorStyle::itemsFromNames(protocols));
    if (m_traits.fieldStyledPullDown)
        EditorStyle::applyFieldStyle(m_pullView);
    m_pullView->setTitle(savedChoice);
    m_chosenName = m_pullView->title();
    QPointer<ProtocolBlock> self(this);
    m_pullView->setChangedHandler([self](const QString& name) {
        if (self)
            self->choose(name);
    });

    m_infoLab = new QLabel(m_bgView);
    EditorStyle::setTextColor(m_infoLab, EditorColors::color(EditorColors::CaptionText));
    m_infoLab->setFont(EditorStyle::systemFont(kInfoFontSize));
    EditorStyle::placeLine(m_infoLab, EditorStyle::frame(208, 185, width - m_traits.infoWidthLess, 35));

    m_editBtn = addButton(208, "edit", &ProtocolBlock::editAction);
    m_addBtn = addButton(418, "add", &ProtocolBlock::addAction);
    m_delBtn = addButton(628, "delete", &ProtocolBlock::deleteAction);
    refreshInfoLine();
}

StandardStateButton* ProtocolBlock::addButton(qreal x, const char* titleKey, void (ProtocolBlock::*action)())
{
    auto* button = new StandardStateButton(EditorStyle::scaledRect(x, kButtonTop, kButtonWidth, kRowHeight), m_bgView);
    EditorStyle::applyButtonStyle(button, localized(titleKey));
    connect(button, &QAbstractButton::clicked, this, action);
    return button;
}

QStringList ProtocolBlock::names() const
{
    return m_traits.kind == ProtocolKind::Recovery ? db().getRecoveryProtocols() : db().getProtocols();
}

ProtocolElements ProtocolBlock::startingStages() const
{
    // A new stress protocol starts as a copy of the chosen one, a new recovery as the default.
    return m_traits.kind == ProtocolKind::Recovery ? db().getRecovery()
                                                   : db().getStressProtocolDataWithTableName(m_chosenName);
}

void ProtocolBlock::choose(const QString& name)
{
    m_chosenName = name;
    refreshInfoLine();
}

void ProtocolBlock::takeNames(const QString& title)
{
    m_pullView->setAvailableItems(EditorStyle::itemsFromNames(names()));
    m_pullView->setTitle(title);
    m_chosenName = m_pullView->title();
    refreshInfoLine();
}

void ProtocolBlock::refreshInfoLine()
{
    m_panel->refreshInfoLine(m_infoLab, m_delBtn, m_chosenName);
}

void ProtocolBlock::editAction()
{
    const ProtocolElements stages = db().getStressProtocolDataWithTableName(m_chosenName);
    const ListStyle style = db().isDefaultProtocol(m_chosenName) ? m_traits.editBuiltInStyle : m_traits.editStyle;
    auto* editor = ProtocolListViewController::create(QString::fromUtf8(m_traits.editTitle), stages, style);
    editor->setProtocolName(m_chosenName);
    editor->titleNameTF()->setText(m_chosenName);
    QPointer<ProtocolBlock> self(this);
    editor->setClickConfirm([self, editor] {
        if (!self)
            return true;
        // Saved under the chosen name, whatever the name field shows.
        if (!editor->takeDatabaseAnswer(db().saveTable(self->m_chosenName, editor->elements())))
            return false;
        self->refreshInfoLine();
        return true;
    });
    editor->present();
}

void ProtocolBlock::addAction()
{
    auto* editor =
        ProtocolListViewController::create(QString::fromUtf8(m_traits.addTitle), startingStages(), m_traits.addStyle);
    QPointer<ProtocolBlock> self(this);
    editor->setClickConfirm([self, editor] {
        return !self || self->saveAdded(editor->titleNameTF()->text(), editor->elements(), editor);
    });
    editor->present();
}

bool ProtocolBlock::saveAdded(const QString& name, const ProtocolElements& stages, ProtocolListViewController* editor)
{
    const ProtocolDBResult result = db().saveProtocol(name, stages, m_traits.kind);
    if (result != ProtocolDBResult::Success) {
        qCInfo(lcProtocolEditor) << refusalLine(result);
        return editor->takeDatabaseAnswer(result);
    }
    takeNames(name);
    return true;
}

void ProtocolBlock::deleteAction()
{
    QWidget* root = Tolvane::currentRootVC();
    if (db().isDefaultProtocol(m_chosenName)) {
        EditorAlert::show(root, localized("alert_deleteBuiltIn"));
        return;
    }
    QPointer<ProtocolBlock> self(this);
    QString question = localized("alert_delete");
    question.replace(QStringLiteral("@1"), m_chosenName);
    EditorAlert::show(root, question, [self] {
        if (self)
            self->deleteChosen();
    });
}

void ProtocolBlock::deleteChosen()
{
    const ProtocolDBResult result = db().deleteProtocol(m_chosenName, m_traits.kind);
    if (result == ProtocolDBResult::Success) {
        takeNames(names().value(0));
        db().setSelectedProtocol(m_chosenName, m_traits.kind);
    } else {
        EditorAlert::show(Tolvane::currentRootVC(), localized("alert_deleteFailed"));
    }
    qCInfo(lcProtocolEditor) << m_traits.deletedLine;
}

} // namespace corvana
