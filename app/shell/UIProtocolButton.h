#pragma once

#include "ecgtools/controls/NSItemObject.h"
#include "app/shell/UIProtocolListTableViewController.h"
#include "ecgtools/controls/StandardStateButton.h"

#include <QPointer>

#include <functional>

namespace corvana {

// The name of the chosen stress protocol in the title band, as a pull-down: a press opens the
// list of all protocols, a pick goes to the handler. The button fits its width to the title
// and stays centred in its parent; disabled, it shows no arrow and opens nothing.
// Main thread only.
class UIProtocolButton : public StandardStateButton
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QString& name)>;

    UIProtocolButton(const QRectF& frame, float scale, QWidget* parent = nullptr);

    void setAvailableItems(const NSItemObjects& items) { availableItems_ = items; }
    NSItemObjects availableItems() const { return availableItems_; }
    // The protocols that cannot be used, by name, with what the user is told of each.
    void setUnusableItems(const QHash<QString, QString>& reasons) { unusableItems_ = reasons; }
    void setHandler(Handler handler) { handler_ = std::move(handler); }

    void setTitle(const QString& title);
    void setEnabled(bool enabled);
    void refreshBg();
    // Opens the list under the button.
    void buttonAction();

    // The list while it is open.
    UIProtocolListTableViewController* list() const { return list_; }
    float scale() const { return screenRadio_; }

private:
    QImage drawBgImageWithArrow(bool arrow, qreal width, const QImage& image) const;

    float screenRadio_;
    qreal leftSpace_;
    qreal rightSpace_;
    qreal space_;
    QImage pulldownImage_;
    QImage pulldownHighlightedImage_;
    Handler handler_;
    NSItemObjects availableItems_;
    QHash<QString, QString> unusableItems_;
    QPointer<UIProtocolListTableViewController> list_;
};

} // namespace corvana
