#pragma once

#include "libs/stagora/ZKStressProtocolElement.h"
#include "protocolui/ListStyle.h"

#include <QObject>
#include <QString>

class QLabel;

namespace corvana {

class StandardStateButton;
class UIStandardBlockView;
class UIStandardSelectButton;

class ProtocolListViewController;
class ZKEditProtocolView;

// The stress or the recovery block of the editor panel: a pull-down of the protocols of
// that kind, the chosen one's summary, and Edit, Add and Delete. Edit and Add open the stage
// table; what they save goes to the protocol database, and a refusal keeps the stage table
// open with its rows. Delete asks first and leaves the built-in protocols alone.
// Choosing in the pull-down writes nothing; the panel's save records the choice.
//
// Main thread only; it lives as long as its panel.
class ProtocolBlock : public QObject
{
    Q_OBJECT
public:
    // How the two blocks differ.
    struct Traits
    {
        ProtocolKind kind;
        qreal top;
        const char* nameKey;
        bool fieldStyledPullDown;
        qreal infoWidthLess;
        const char* editTitle;
        ListStyle editStyle;
        ListStyle editBuiltInStyle;
        const char* addTitle;
        ListStyle addStyle;
        const char* deletedLine;
    };
    static const Traits kStress;
    static const Traits kRecovery;

    // Builds the block on the panel with the saved choice shown.
    ProtocolBlock(ZKEditProtocolView* panel, const Traits& traits, const QString& savedChoice);

    UIStandardBlockView* bgView() const { return m_bgView; }
    UIStandardSelectButton* pullView() const { return m_pullView; }
    QLabel* infoLab() const { return m_infoLab; }
    StandardStateButton* editBtn() const { return m_editBtn; }
    StandardStateButton* addBtn() const { return m_addBtn; }
    StandardStateButton* delBtn() const { return m_delBtn; }
    QString chosenName() const { return m_chosenName; }

    void editAction();
    void addAction();
    void deleteAction();

private:
    void build(const QString& savedChoice);
    StandardStateButton* addButton(qreal x, const char* titleKey, void (ProtocolBlock::*action)());
    QStringList names() const;
    ProtocolElements startingStages() const;
    void choose(const QString& name);
    void takeNames(const QString& title);
    void refreshInfoLine();
    bool saveAdded(const QString& name, const ProtocolElements& stages, ProtocolListViewController* editor);
    void deleteChosen();

    ZKEditProtocolView* m_panel;
    const Traits& m_traits;
    UIStandardBlockView* m_bgView = nullptr;
    UIStandardSelectButton* m_pullView = nullptr;
    QLabel* m_infoLab = nullptr;
    StandardStateButton* m_editBtn = nullptr;
    StandardStateButton* m_addBtn = nullptr;
    StandardStateButton* m_delBtn = nullptr;
    QString m_chosenName;
};

} // namespace corvana
