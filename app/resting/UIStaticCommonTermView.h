#pragma once

#include "ecgcodes/CodeGroup.h"
#include "ecgtools/controls/StandardFramedView.h"

#include <functional>

class QLabel;

namespace corvana {

class StandardStateButton;
class UIStandardCheckBoxButton;
class UIStaticCommonTermAzTableView;
class UIStaticCommonTermLevelTableView;

// The common-term picker titled "Term": the terms by group or A–Z (two mode buttons) and a
// "Custom only" check box that both lists follow. A tapped term goes to the handler.
// The terms are read once, when it is made. Main thread only.
class UIStaticCommonTermView : public StandardFramedView
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QString& term)>;

    UIStaticCommonTermView(const QRectF& frame, float scale, const QStringList& custom,
                           const QList<CodeGroup>& groups, QWidget* parent = nullptr);

    void setHandler(Handler handler) { handler_ = std::move(handler); }
    // The action of both mode buttons.
    void buttonAction(StandardStateButton* sender);
    void customOnlyAction();

    StandardStateButton* standardButton() const { return standardButton_; }
    StandardStateButton* azButton() const { return azButton_; }
    UIStandardCheckBoxButton* customOnlyButton() const { return customOnlyButton_; }
    UIStaticCommonTermLevelTableView* levelTableView() const { return levelTableView_; }
    UIStaticCommonTermAzTableView* azTableView() const { return azTableView_; }

private:
    StandardStateButton* modeButton(const QRectF& frame, const char* picture, float scale);
    void termTapped(const QString& term);

    Handler handler_;
    QLabel* nameLabel_;
    StandardStateButton* standardButton_;
    StandardStateButton* azButton_;
    UIStandardCheckBoxButton* customOnlyButton_;
    UIStaticCommonTermLevelTableView* levelTableView_;
    UIStaticCommonTermAzTableView* azTableView_;
};

} // namespace corvana
