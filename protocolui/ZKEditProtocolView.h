#pragma once

#include "libs/stagora/ProtocolTypes.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;

namespace corvana {

class StandardStateButton;
class UIStandardBlockView;
class UIStandardSelectButton;

class ProtocolBlock;

// The protocol editor panel, the one view through which the settings screen reaches the
// stress protocols: three blocks one above the other, pre-test, stress and recovery, each
// with a pull-down of the protocols of the current device, a summary line and the buttons
// that open the stage table. Choosing a protocol writes nothing until the settings are
// saved; stage tables are written when their editor saves.
//
// Making a panel sets the editor's UI scale and mile flag (ProtocolEditorState) and the
// protocol database's device type. Main thread only.
class ZKEditProtocolView : public QWidget
{
    Q_OBJECT
public:
    using ProtocolHandler = std::function<void(const QString& pretest, const QString& stress, const QString& recovery)>;

    static constexpr float kDefaultWeightKg = 70.0f;

    // The frame is in points; the panel is 1500 by 1260 design units on the settings screen.
    ZKEditProtocolView(const QRect& frame, float scale, DeviceType type, bool isMile, QWidget* parent = nullptr);

    // Records the chosen pre-test, stress and recovery protocols in the database, then hands
    // them to the handler once, before returning.
    void saveWithSetProtocolHandler(const ProtocolHandler& handler);
    // The panel reads the database when it is built; a cancelled settings screen has nothing to undo.
    void reloadDatas() {}

    // Body weight for the ergometer METs of the summary lines.
    float weight() const { return m_weight; }
    void setWeight(float weightKg) { m_weight = weightKg; }
    // Kept for the owner; the panel never calls them.
    void setClickConfirm(ProtocolHandler confirm) { m_clickConfirm = std::move(confirm); }
    const ProtocolHandler& clickConfirm() const { return m_clickConfirm; }
    void setClickCancel(std::function<void()> cancel) { m_clickCancel = std::move(cancel); }
    const std::function<void()>& clickCancel() const { return m_clickCancel; }

    // Writes the protocol's summary into the label and dims the Delete title of a built-in
    // protocol, which the database keeps.
    void refreshInfoLine(QLabel* label, StandardStateButton* deleteButton, const QString& name);

    // The saved choices [pre-test, stress, recovery] read when the panel was made.
    QStringList defaultOption() const { return m_defaultOption; }
    UIStandardBlockView* pretestBgView() const { return m_pretestBgView; }
    UIStandardSelectButton* pretestPullView() const { return m_pretestPullView; }
    QLabel* pretestInfoLab() const { return m_pretestInfoLab; }
    // The stress block.
    UIStandardBlockView* protocolBgView() const;
    UIStandardSelectButton* protocolPullView() const;
    QLabel* maxinfoLab() const;
    StandardStateButton* proEditBtn() const;
    StandardStateButton* proAddBtn() const;
    StandardStateButton* proDelBtn() const;
    QString stressName() const;
    // The recovery block.
    UIStandardBlockView* recoveryBgView() const;
    UIStandardSelectButton* recoveryPullView() const;
    QLabel* recoveryInfoLab() const;
    StandardStateButton* recEditBtn() const;
    StandardStateButton* recAddBtn() const;
    StandardStateButton* recDelBtn() const;
    QString recoveryName() const;

    // The buttons' actions.
    void pretestEditAction();
    void proEditAction();
    void proAddAction();
    void proDeleteAction();
    void recoveryEditAction();
    void recoveryAddAction();
    void recoveryDeleteAction();

private:
    qreal designWidth() const;
    void buildPretestBlock();
    QString pretestInfoText() const;

    UIStandardBlockView* m_pretestBgView = nullptr;
    UIStandardSelectButton* m_pretestPullView = nullptr;
    ProtocolBlock* m_stress = nullptr;
    ProtocolBlock* m_recovery = nullptr;
    QLabel* m_pretestInfoLab = nullptr;
    QStringList m_defaultOption;
    ProtocolHandler m_clickConfirm;
    std::function<void()> m_clickCancel;
    float m_weight = kDefaultWeightKg;
};

} // namespace corvana
