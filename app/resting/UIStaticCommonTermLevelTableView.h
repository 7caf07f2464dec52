#pragma once

#include "ecgcodes/CodeGroup.h"

#include <QIcon>
#include <QStringList>
#include <QTreeWidget>

#include <functional>

namespace corvana {

// The common terms by group: the clinician's own terms under "Custom diagnosis" first, then
// one group per interpretation-code group. Every group starts closed; a tap on its header
// opens or closes it, a tap on a term hands the term on. Main thread only.
class UIStaticCommonTermLevelTableView : public QTreeWidget
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 70;

    using Handler = std::function<void(const QString& term)>;

    UIStaticCommonTermLevelTableView(const QRectF& frame, float scale, const QStringList& custom,
                                     const QList<CodeGroup>& groups, QWidget* parent = nullptr);

    void setShowCustomOnly(bool customOnly);
    bool showCustomOnly() const { return showCustomOnly_; }
    void setHandler(Handler handler) { handler_ = std::move(handler); }

    // Sections as shown: the custom group alone with "Custom only", else every group.
    int numberOfSections() const;
    QString sectionName(int section) const;
    bool isSectionOpen(int section) const;
    // The terms of a section in their order.
    QStringList termsOf(int section) const;
    // A tap on row 0 (the header) or on term row r of a section.
    void selectRow(int section, int row);

private:
    void tapped(QTreeWidgetItem* item);
    void showState(QTreeWidgetItem* header);
    QTreeWidgetItem* addSection(const QString& name, const QStringList& terms);

    float scale_;
    bool showCustomOnly_ = false;
    Handler handler_;
    QIcon openedImage_;
    QIcon closedImage_;
};

} // namespace corvana
