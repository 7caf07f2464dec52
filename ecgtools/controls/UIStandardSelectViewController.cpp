#include "ecgtools/controls/UIStandardSelectViewController.h"

#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/UIStandardTableViewCell.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

namespace corvana {

namespace {

constexpr qreal kRowHeight = 68;
constexpr qreal kTextSize = 34;
constexpr int64_t kMaxWidth = 300;  // points, whatever the scale
constexpr int64_t kMaxHeight = 400; // points, whatever the scale
constexpr qreal kMinWidth = 100;
constexpr qreal kTextMargin = 60;
const QRectF kUnsetAnchor(100, 100, 30, 30);

// The window under a screen point. Where the platform cannot tell (offscreen), a floating
// window (pop-over, tool) is taken before a framed one, as it stands above them.
QWindow* windowUnder(const QPoint& global, const QWidget* list)
{
    if (QWidget* found = QApplication::widgetAt(global))
        return found->window()->windowHandle();
    QWidget* framed = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == list || !top->isVisible() || !top->geometry().contains(global))
            continue;
        if (top->windowType() != Qt::Window)
            return top->windowHandle();
        if (!framed)
            framed = top;
    }
    return framed ? framed->windowHandle() : nullptr;
}

} // namespace

UIStandardSelectViewController::UIStandardSelectViewController(float scale, QWidget* parent)
    : QWidget(parent, Qt::Popup)
    , m_scale(scale)
    , m_singleItemHeight(static_cast<float>(kRowHeight * scale))
    , m_maxWidth(kMaxWidth)
    , m_maxHeight(kMaxHeight)
    , m_itemFont(StandardFonts::medium(kTextSize * scale))
    , m_fromViewRect(kUnsetAnchor)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The press that closes the list is handed on here, not replayed later by the platform.
    setAttribute(Qt::WA_NoMouseReplay);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    m_table = new QListWidget(this);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setUniformItemSizes(true);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_cell = new UIStandardTableViewCell(m_itemFont, m_singleItemHeight, m_table);
    m_table->setItemDelegate(m_cell);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    connect(m_table, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { didSelectRow(m_table->row(item)); });
    connect(m_table, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { didSelectRow(m_table->row(item)); });
}

void UIStandardSelectViewController::setAvailableItems(const NSItemObjects& items)
{
    m_availableItems = items;
    m_table->clear();
    for (const NSItemObject& item : items)
        m_table->addItem(item.str());
}

void UIStandardSelectViewController::setItemFont(const QFont& font)
{
    m_itemFont = font;
    m_cell->setFont(font);
}

QSizeF UIStandardSelectViewController::preferredContentSize() const
{
    const QFontMetricsF metrics(m_itemFont);
    qreal width = kMinWidth;
    for (const NSItemObject& item : m_availableItems) {
        width = std::max(width, metrics.horizontalAdvance(item.str()) + kTextMargin);
        if (width > m_maxWidth) {
            width = static_cast<qreal>(m_maxWidth);
            break;
        }
    }
    const qreal rows = m_availableItems.size() * static_cast<qreal>(m_singleItemHeight);
    return QSizeF(width, std::min(static_cast<qreal>(m_maxHeight), rows));
}

void UIStandardSelectViewController::present()
{
    const QSize size = preferredContentSize().toSize();
    // The list opens below its anchor, centred on it.
    const QPointF anchorBottom(m_fromViewRect.center().x(), m_fromViewRect.bottom());
    const QPoint global = fromView()->mapToGlobal(anchorBottom.toPoint());
    setGeometry(QRect(QPoint(global.x() - size.width() / 2, global.y()), size));
    show();
}

void UIStandardSelectViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    viewDidAppear();
}

// A press outside closes the list and still works the control it was meant for: on a running
// test End, hold and STOP must act at once, not at a second press.
void UIStandardSelectViewController::mousePressEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF global = event->globalPosition();
    close();
    QWindow* window = windowUnder(global.toPoint(), this);
    if (!window)
        return;
    QMouseEvent press(QEvent::MouseButtonPress, window->mapFromGlobal(global), global, event->button(),
                      event->buttons(), event->modifiers(), event->pointingDevice());
    // At once, before the release of the same click arrives.
    QCoreApplication::sendEvent(window, &press);
}

void UIStandardSelectViewController::viewDidAppear()
{
    if (m_selectedString.isNull())
        return;
    const QString wanted = m_selectedString.toUpper();
    for (int row = 0; row < m_availableItems.size(); ++row) {
        if (m_availableItems[row].str().toUpper() == wanted) {
            m_table->setCurrentRow(row);
            m_table->scrollToItem(m_table->item(row), QAbstractItemView::PositionAtCenter);
            return;
        }
    }
    m_table->clearSelection();
    m_table->setCurrentRow(-1);
}

void UIStandardSelectViewController::didSelectRow(int row)
{
    // One press may arrive as both a click and an activation: the list reports one choice.
    if (m_chosen || row < 0 || row >= m_availableItems.size())
        return;
    m_chosen = true;
    const NSItemObject item = m_availableItems[row];
    if (m_handler)
        m_handler(item);
    close();
}

} // namespace corvana
