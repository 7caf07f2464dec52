#include "protocolui/ProtocolListView.h"

#include "ecgtools/controls/StandardStateButton.h"
#include "protocolui/EditableUnderline.h"
#include "protocolui/EditorNotifications.h"
#include "protocolui/EditorShadow.h"
#include "protocolui/ProTableHeaderView.h"
#include "protocolui/StageTableView.h"
#include "protocolui/UIAddProTextField.h"

#include <QMouseEvent>

namespace corvana {

namespace {

constexpr int kRepeatsThatResign = 3;
constexpr qreal kShadowOpacity = 0.4;
constexpr qreal kShadowWidth = 4;

} // namespace

ProtocolListView::ProtocolListView(const QRect& frame, QWidget* parent)
    : WindowView(frame, parent)
    , m_titleNameTF(new UIAddProTextField(this))
    , m_addBtn(new StandardStateButton(QRectF(), this))
    , m_removeBtn(new StandardStateButton(QRectF(), this))
    , m_tableView(new StageTableView(this))
    , m_lineView(new EditableUnderline(this))
    , m_headerView(new ProTableHeaderView(this))
{
    for (QWidget* part : std::initializer_list<QWidget*>{m_titleNameTF, m_addBtn, m_removeBtn, m_tableView,
                                                         m_lineView, m_headerView})
        part->hide();
}

void ProtocolListView::setProtocolName(const QString& name)
{
    m_protocolName = name;
    m_tableView->setProtocolName(name);
}

void ProtocolListView::setElements(const ProtocolElements& elements)
{
    m_tableView->setElements(elements);
}

const ProtocolElements& ProtocolListView::elements() const
{
    return m_tableView->elements();
}

void ProtocolListView::setStyle(ListStyle style)
{
    m_style = style;
    m_tableView->setStyle(style);
}

int ProtocolListView::selectedIndex() const
{
    return m_tableView->selectedIndex();
}

void ProtocolListView::addStage()
{
    if (m_tableView->addStage())
        resizeForStageCount(true);
}

void ProtocolListView::removeStage()
{
    if (m_tableView->removeStage())
        resizeForStageCount(false);
}

void ProtocolListView::resizeForStageCount(bool added)
{
    const qsizetype rows = elements().size();
    const qreal change = StageTableView::heightChange(added, rows, m_tableView->cellHeight());
    m_mutableHeight += change;
    const int tableHeight = m_tableView->height() + qRound(change);
    if (rows <= StageTableView::kMaxShownRows) {
        resize(width(), qRound(m_mutableHeight));
        m_tableView->resize(m_tableView->width(), tableHeight);
        const auto [add, remove] = StageTableView::stageButtonFrames(height());
        m_addBtn->setFrame(add);
        m_removeBtn->setFrame(remove);
        layoutButtons();
    }
    EditorShadow::addShadow(this, EditorShadow::ShadowEdge::all, Qt::gray, kShadowOpacity, kShadowWidth);
}

bool ProtocolListView::pointInside(const QPointF& point)
{
    if (!QRectF(m_tableView->geometry()).contains(point)) {
        if (point == m_befoPoint) {
            ++m_pointCount;
        } else {
            m_pointCount = 0;
            m_befoPoint = point;
        }
        if (m_pointCount == kRepeatsThatResign)
            EditorNotifications::center().postResignFirstResponder();
    }
    return true;
}

void ProtocolListView::mousePressEvent(QMouseEvent* event)
{
    pointInside(event->position());
    WindowView::mousePressEvent(event);
}

} // namespace corvana
