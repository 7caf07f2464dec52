#pragma once

#include "ecgcodes/CodeGroup.h"

#include <QListWidget>
#include <QStringList>

#include <functional>

namespace corvana {



// The common terms in one sorted list: the clinician's own terms and every interpretation-code
// text, or the own terms alone with "Custom only". Sorted by plain character order, capitals
// first; a term in both sources is listed twice. Main thread only.
class UIStaticCommonTermAzTableView : public QListWidget
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 70;

    using Handler = std::function<void(const QString& term)>;

    UIStaticCommonTermAzTableView(const QRectF& frame, float scale, const QStringList& custom,
                                  const QList<CodeGroup>& groups, QWidget* parent = nullptr);

    void setShowCustomOnly(bool customOnly);
    bool showCustomOnly() const { return showCustomOnly_; }
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    const QStringList& itemsArray() const { return itemsArray_; }
    const QStringList& customItemsArray() const { return customItemsArray_; }
    QStringList shownTerms() const;

private:
    void reloadData();

    float scale_;
    bool showCustomOnly_ = false;
    QStringList itemsArray_;
    QStringList customItemsArray_;
    Handler handler_;
};

} // namespace corvana
