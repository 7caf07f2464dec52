#pragma once

#include <QDialog>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QScrollArea;

namespace corvana {

class StandardStateButton;
class UIItemSelectorTableViewCell;
class UISettingsStringsListView;
class UIStandardInputTextField;

// The phrase picker: composes one free text from stock phrases. Each row ticks when its
// phrase stands whole in the text; ticking appends it, unticking or removing the phrase cuts
// it out; a typed phrase is added to the text and to the top of the list. Every change goes
// to `handler` at once; Confirm hands back the text, Cancel the text it was opened with.
// Added and removed phrases go to the settings list through the two item handlers.
// Main thread only.
class UIItemsSelectorViewController : public QDialog
{
    Q_OBJECT
public:
    using StringHandler = std::function<void(const QString&)>;

    static constexpr qreal kDesignWidth = 994;
    static constexpr qreal kDesignHeight = 1494;
    static constexpr qreal kRowHeight = 84;

    // Laid out on the design canvas times `scale` (the UI scale factor by default).
    explicit UIItemsSelectorViewController(float scale = 0, QWidget* parent = nullptr);

    // The usual wiring for a free-text field whose stock phrases are a settings list: the
    // list's phrases offered, the field's text edited, the field written back through
    // `writeField`, added and removed phrases kept in the list. Shown at once; deletes itself
    // when closed.
    static UIItemsSelectorViewController* presentFor(const QString& title, UISettingsStringsListView& list,
                                                     const QString& fieldText, StringHandler writeField);

    // The picture of the add and remove buttons ("add", "delete"); null for another name.
    static QImage picture(const QString& name, const QSizeF& size);

    QLabel* titleLabel() const { return titleLabel_; }
    void setItemsArray(const QStringList& items);
    const QStringList& itemsArray() const { return items_; }
    void setExistString(const QString& text);
    QString existString() const { return existString_; }
    QString sourceString() const { return sourceString_; }

    void setHandler(StringHandler handler) { handler_ = std::move(handler); }
    void setNewItemHandler(StringHandler handler) { newItemHandler_ = std::move(handler); }
    void setRemoveItemHandler(StringHandler handler) { removeItemHandler_ = std::move(handler); }

    // Rebuilds the rows from the list and the text.
    void refreshExistItem();
    void tapRow(int row);
    void newItemButtonAction();
    void removeCell(UIItemSelectorTableViewCell* cell);
    void confirmButtonAction();
    void cancelButtonAction();

    UIStandardInputTextField* newItemInput() const { return newItemInput_; }
    StandardStateButton* newItemButton() const { return newItemButton_; }
    StandardStateButton* confirmButton() const { return confirmButton_; }
    StandardStateButton* cancelButton() const { return cancelButton_; }
    UIItemSelectorTableViewCell* cell(int row) const;
    int rowCount() const { return int(cells_.size()); }

private:
    QRectF design(qreal x, qreal y, qreal width, qreal height) const;
    void buildControls();
    void newItemChanged(const QString& text);
    // Stores the new text and hands it to the handler.
    void changeText(const QString& text);
    // Closes, then hands `text` to the handler.
    void dismissWith(const QString& text);

    float scale_;
    QStringList items_;
    QString existString_;
    QString sourceString_;
    StringHandler handler_;
    StringHandler newItemHandler_;
    StringHandler removeItemHandler_;
    QLabel* titleLabel_ = nullptr;
    UIStandardInputTextField* newItemInput_ = nullptr;
    StandardStateButton* newItemButton_ = nullptr;
    QScrollArea* myTableView_ = nullptr;
    QWidget* rowsView_ = nullptr;
    QList<UIItemSelectorTableViewCell*> cells_;
    StandardStateButton* cancelButton_ = nullptr;
    StandardStateButton* confirmButton_ = nullptr;
};

} // namespace corvana
