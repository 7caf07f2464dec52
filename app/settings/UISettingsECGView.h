#pragma once

#include "app/settings/LeadFlags.h"

#include <QList>
#include <QRectF>
#include <QWidget>

#include <cstdint>

namespace corvana {

class UIECGSettingsView;
class UIStandardBlockView;
class UIStandardCheckBoxButton;

class SettingsStore;

// A custom selection of leads and the ECG display colours and line widths. The panel has
// no menu row; it loads and saves with every section all the same.
// Main thread only.
class UISettingsECGView : public QWidget
{
    Q_OBJECT
public:
    UISettingsECGView(const QRectF& frame, SettingsStore& store, float scale, QWidget* parent = nullptr);

    // Section contract.
    void save();
    void reloadFromDictionary();

    // Twelve flags in lead order, whatever the file held.
    const LeadFlags& customLeads() const { return leadsSelectedArray_; }
    int64_t customSelectedLeadsNum() const;

    void leadButtonAction(UIStandardCheckBoxButton* sender);

    const QList<UIStandardCheckBoxButton*>& leadCheckButtonsArray() const { return leadCheckButtonsArray_; }
    UIECGSettingsView* ecgSettingsView() const { return ecgSettingsView_; }

private:
    SettingsStore& store_;
    LeadFlags leadsSelectedArray_{};
    QList<UIStandardCheckBoxButton*> leadCheckButtonsArray_;
    UIStandardBlockView* customBlockView_ = nullptr;
    UIStandardBlockView* reviewBlockView_ = nullptr;
    UIECGSettingsView* ecgSettingsView_ = nullptr;
};

} // namespace corvana
