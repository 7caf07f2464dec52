#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

namespace corvana {

class StandardStateButton;
class UIStandardBlockView;
class UIStandardEditTableView;

class SettingsStore;

// One editable list of ready-made texts (symptoms, diagnosis terms, test reasons, ...),
// stored as an array of strings under its own settings key. The report summary editor and
// the patient form read a list and remember what the user types there through
// `customStringsArray`, `addItem` and `removeItem`, which store the list at once.
// Main thread only.
class UISettingsStringsListView : public QWidget
{
    Q_OBJECT
public:
    UISettingsStringsListView(const QRectF& frame, SettingsStore& store, float scale, const QString& key,
                              const QString& name, QWidget* parent = nullptr);

    // Section contract. Saving stores a copy, so entries edited on screen stay out of the
    // settings until the next save.
    void save();
    void reloadFromDictionary() { initItems(); }
    // The working list becomes the stored one.
    void initItems();

    // The stored list; none when the key is missing.
    std::optional<QStringList> customStringsArray() const;
    // Inserts before the selected row, or first, then stores the list.
    void addItem(const QString& text);
    // Removes every entry equal to `text`, then stores the list.
    void removeItem(const QString& text);

    QString currentKey() const { return currentKey_; }
    // The table shows every entry up to a cap, then scrolls; block and buttons follow it.
    void resizeMyTableView();

    // Asks for the text of a new entry; "Create" inserts it as typed.
    void addItemButtonAction();
    void removeButtonAction();

    UIStandardEditTableView* marksTableView() const { return marksTableView_; }
    UIStandardBlockView* stBlock() const { return stBlock_; }
    StandardStateButton* addButton() const { return addButton_; }
    StandardStateButton* upButton() const { return upButton_; }
    StandardStateButton* downButton() const { return downButton_; }
    StandardStateButton* removeButton() const { return removeButton_; }

private:
    StandardStateButton* iconButton(int index, const char* picture);

    SettingsStore& store_;
    const QString currentKey_;
    float scale_;
    UIStandardBlockView* stBlock_ = nullptr;
    UIStandardEditTableView* marksTableView_ = nullptr;
    StandardStateButton* addButton_ = nullptr;
    StandardStateButton* upButton_ = nullptr;
    StandardStateButton* downButton_ = nullptr;
    StandardStateButton* removeButton_ = nullptr;
};

} // namespace corvana
