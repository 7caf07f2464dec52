#pragma once

#include <QColor>
#include <QListWidget>
#include <QRectF>
#include <QVariantMap>

#include <functional>

namespace corvana {

class UIECGSettingsView;
class UIECGControlTableViewCell;

// The editor's five rows (trace, three grids, paper), each with a colour button and a
// width field. It owns the dictionary being edited and passes every edit to its handler.
// Main thread only.
class UIECGControlTableView : public QListWidget
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QString& key, const QColor& color, double width)>;

    explicit UIECGControlTableView(const QRectF& frame, QWidget* parent = nullptr);

    void setSettingsView(UIECGSettingsView* view) { m_settingsView = view; }
    UIECGSettingsView* settingsView() const { return m_settingsView; }
    void setLineDictionary(const QVariantMap& dictionary) { m_lineDictionary = dictionary; }
    QVariantMap& lineDictionary() { return m_lineDictionary; }
    const QVariantMap& lineDictionary() const { return m_lineDictionary; }
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    Handler handler() const { return m_handler; }

    // Rebuilds the rows from the dictionary.
    void reloadData();
    UIECGControlTableViewCell* cell(int row) const;

    static constexpr int kRowHeight = 30;

private:
    UIECGSettingsView* m_settingsView = nullptr;
    QVariantMap m_lineDictionary;
    Handler m_handler;
};

} // namespace corvana
