#pragma once

#include "app/settings/NSCustomWallObject.h"

#include <QRectF>
#include <QWidget>

#include <memory>

class QListWidget;

namespace corvana {

class UIStandardBlockView;

class CustomWallTableViewCell;
class SettingsStore;

// The "Triplet" section: named groups of three leads that the live ST panel offers after
// its fixed groups. The working list is shared with whoever asks for it; edits change it
// at once and reach the settings with `save`, which also announces `customWallsChanged`
// so the ST panel rebuilds its choices.
// Main thread only.
class UISettingsCustomWallView : public QWidget
{
    Q_OBJECT
public:
    UISettingsCustomWallView(const QRectF& frame, SettingsStore& store, float scale, QWidget* parent = nullptr);

    // Section contract. Reloading replaces the working list by a new one.
    void save();
    void reloadFromDictionary();

    std::shared_ptr<CustomWalls> customWallsArray() const { return customWallsArray_; }

    // Appends "UnNamed" with V1, V2, V3 just above the "Add" row.
    void newObjectButtonAction();
    void removeWallCell(CustomWallTableViewCell* cell);
    // The table shows every group up to a cap, then scrolls; the block follows it.
    void resizeMyTableView();

    QListWidget* myTableView() const { return myTableView_; }
    UIStandardBlockView* block() const { return block_; }

signals:
    // The groups were saved: the ST panel takes the list again.
    void customWallsChanged();

private:
    void insertRow(int row, QWidget* cell);
    CustomWallTableViewCell* wallCell(const std::shared_ptr<NSCustomWallObject>& wall);
    void addCell();

    SettingsStore& store_;
    float scale_;
    std::shared_ptr<CustomWalls> customWallsArray_;
    UIStandardBlockView* block_ = nullptr;
    QListWidget* myTableView_ = nullptr;
};

} // namespace corvana
