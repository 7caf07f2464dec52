#pragma once

#include "libs/stagora/ProtocolTypes.h"
#include "libs/stagora/ZKStressProtocolElement.h"
#include "protocolui/ListStyle.h"

#include <QDialog>
#include <QSizeF>

#include <functional>

class QLabel;
class QMessageBox;

namespace corvana {

class StandardStateButton;

class EditableUnderline;
class ProTableHeaderView;
class StageTableView;
class UIAddProTextField;

// The stage table editor: a modal window over the current screen that edits the rows of one
// protocol in place (the pre-test phases, or the stages of a stress or recovery protocol),
// under a title band, a name row and the column header, with buttons to add and delete
// stages, cancel and save. Save checks the name and the rows and then hands over to the
// caller, who writes the rows to the protocol database; the editor itself writes nothing.
//
// Main thread only.
class ProtocolListViewController : public QDialog
{
    Q_OBJECT
public:
    // Runs when the rows passed the checks; true when the caller took them, false when it
    // refused them and said why: the editor then stays open with its rows.
    using ConfirmHandler = std::function<bool()>;

    // The content width on the design canvas.
    static constexpr qreal kContentWidth = 1870;

    explicit ProtocolListViewController(QWidget* parent = nullptr);
    // An editor filled as its callers fill it: the title in the band, the rows and the mode;
    // cancelling does nothing more than close it.
    static ProtocolListViewController* create(const QString& title, const ProtocolElements& elements, ListStyle style);

    // Set by the caller before presenting.
    void setTheTitle(const QString& title) { m_theTitle = title; }
    QString theTitle() const { return m_theTitle; }
    QLabel* theTitleLab() const { return m_theTitleLab; }
    void setProtocolName(const QString& name) { m_protocolName = name; }
    QString protocolName() const { return m_protocolName; }
    UIAddProTextField* titleNameTF() const { return m_titleNameTF; }
    // The rows are edited in place: the caller's objects change.
    void setElements(const ProtocolElements& elements);
    const ProtocolElements& elements() const;
    void setStyle(ListStyle style) { m_style = style; }
    ListStyle style() const { return m_style; }
    void setClickConfirm(ConfirmHandler confirm) { m_clickConfirm = std::move(confirm); }
    // Runs after the editor closed without saving.
    void setClickCancel(std::function<void()> cancel) { m_clickCancel = std::move(cancel); }

    // Builds the editor and shows it, modal, over the current root screen.
    void present();
    void viewDidLoad();

    void addStage();
    void removeStage();
    void cancelAction();
    void confirmAction();
    QMessageBox* showConfirmAlert(const QString& message, std::function<void()> confirm = {},
                                  std::function<void()> cancel = {});
    // Shows why the database refused the rows; true when it took them.
    bool takeDatabaseAnswer(ProtocolDBResult result);

    StageTableView* tableView() const { return m_tableView; }
    ProTableHeaderView* headerView() const { return m_headerView; }
    EditableUnderline* lineView() const { return m_lineView; }
    StandardStateButton* addBtn() const { return m_addBtn; }
    StandardStateButton* removeBtn() const { return m_removeBtn; }
    StandardStateButton* cancelBtn() const { return m_cancelBtn; }
    StandardStateButton* confirmBtn() const { return m_confirmBtn; }
    qreal cellHeight() const;
    // The height of the editor's content now, and as it was built.
    qreal mutableHeight() const { return m_mutableHeight; }
    QSizeF contentSize() const { return m_contentSize; }
    int selectedIndex() const;

public slots:
    // Escape and the window's close button ask like Cancel.
    void reject() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setupViews();
    void buildTitleBand();
    void buildNameRow();
    void buildButtons();
    void enableNameEntry();
    void addStageButtons();
    void drawEditableUnderline();
    void resizeForStageCount(bool added);
    void placeButtons(qreal height);
    void dismiss(int result);
    bool rowsCanRun() const;
    ProtocolKind kind() const;

    QString m_protocolName;
    qreal m_titleHeight = 56;
    qreal m_buttonHeight = 80;
    qreal m_buttonWidth = 232;
    ConfirmHandler m_clickConfirm;
    std::function<void()> m_clickCancel;
    UIAddProTextField* m_titleNameTF;
    StandardStateButton* m_addBtn = nullptr;
    StandardStateButton* m_removeBtn = nullptr;
    StageTableView* m_tableView;
    ListStyle m_style = ListStyle::pretest;
    qreal m_mutableHeight = 0;
    EditableUnderline* m_lineView;
    StandardStateButton* m_cancelBtn = nullptr;
    StandardStateButton* m_confirmBtn = nullptr;
    ProTableHeaderView* m_headerView;
    QLabel* m_theTitleLab;
    QString m_theTitle;
    QSizeF m_contentSize;
    bool m_loaded = false;
};

} // namespace corvana
