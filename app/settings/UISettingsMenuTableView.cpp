#include "app/settings/UISettingsMenuTableView.h"

#include "app/settings/SettingsMainScreen.h"
#include "app/settings/UISettingsMenuTableViewCell.h"

#include <QCoreApplication>


namespace corvana {

namespace {

struct Row
{
    const char* text;
    int section;
};

constexpr Row kRows[UISettingsMenuTableView::kRowCount] = {
    {QT_TRANSLATE_NOOP("UISettingsMenuTableView", "Demo"), 1},
    {QT_TRANSLATE_NOOP("UISettingsMenuTableView", "Device"), 11},
    {QT_TRANSLATE_NOOP("UISettingsMenuTableView", "Protocol"), 9},
    {QT_TRANSLATE_NOOP("UISettingsMenuTableView", "Filter"), 2},
    {QT_TRANSLATE_NOOP("UISettingsMenuTableView", "Unit"), 5},
    {QT_TRANSLATE_NOOP("UISettingsMenuTableView", "Ment"), 3},
    {QT_TRANSLATE_NOOP("UISettingsMenuTableView", "Event"), 4},
    {QT_TRANSLATE_NOOP("UISettingsMenuTableView", "Print"), 8},
    {QT_TRANSLATE_NOOP("UISettingsMenuTableView", "Term"), 7},
    {QT_TRANSLATE_NOOP("UISettingsMenuTableView", "Symptom"), 6},
    {QT_TRANSLATE_NOOP("UISettingsMenuTableView", "Triplet"), 12},
};

constexpr int kPrintSection = 8;

} // namespace

UISettingsMenuTableView::UISettingsMenuTableView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(frame.toRect());
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setFocusPolicy(Qt::NoFocus);
    const int rowHeight = qRound(kRowHeight * scale);
    for (int row = 0; row < kRowCount; ++row) {
        QString text;
        const int section = targetViewFor(row, &text);
        auto* cell = new UISettingsMenuTableViewCell(section, text, scale, this);
        cell->setGeometry(0, row * rowHeight, width(), rowHeight);
        connect(cell, &UISettingsMenuTableViewCell::tapped, this, [this, row] { didSelectRow(row); });
        cells_.append(cell);
    }
}

int UISettingsMenuTableView::targetViewFor(int row, QString* name)
{
    const Row& entry = kRows[row];
    if (name)
        *name = QCoreApplication::translate("UISettingsMenuTableView", entry.text);
    return entry.section;
}

bool UISettingsMenuTableView::isEnabled(int section, int state)
{
    switch (state) {
    case SettingsMainScreen::Home:
    case SettingsMainScreen::Prepared:
        return true;
    case SettingsMainScreen::Review:
        return section == kPrintSection;
    default:
        return false;
    }
}

void UISettingsMenuTableView::reloadData(int state)
{
    for (UISettingsMenuTableViewCell* cell : cells_)
        cell->setEnable(isEnabled(cell->tag(), state));
}

void UISettingsMenuTableView::didSelectRow(int row)
{
    select(row);
    UISettingsMenuTableViewCell* cell = cells_.value(row);
    if (actionHandler_ && cell && cell->enable())
        actionHandler_(cell->tag());
}

std::optional<int> UISettingsMenuTableView::indexPathFor(int section)
{
    for (int row = 0; row < kRowCount; ++row) {
        if (kRows[row].section == section)
            return row;
    }
    return std::nullopt;
}

void UISettingsMenuTableView::selectChangedTo(int section)
{
    if (const std::optional<int> row = indexPathFor(section))
        select(*row);
}

std::optional<int> UISettingsMenuTableView::selectedRow() const
{
    for (int row = 0; row < cells_.size(); ++row) {
        if (cells_[row]->isSelected())
            return row;
    }
    return std::nullopt;
}

void UISettingsMenuTableView::select(int row)
{
    for (int i = 0; i < cells_.size(); ++i)
        cells_[i]->setSelected(i == row);
}

} // namespace corvana
