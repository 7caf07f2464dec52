#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>

#include <utility>

class QLabel;

namespace corvana {

class StandardStateButton;

// The parts of a small window that a subclass shows and wires: a title area with its label
// and text, a cancel and a confirm button and their sizes. The view makes the parts but
// shows none of them; layoutButtons places the two buttons at its bottom right.
// Main thread only.
class WindowView : public QWidget
{
    Q_OBJECT
public:
    explicit WindowView(const QRect& frame, QWidget* parent = nullptr);

    QWidget* titleView() const { return m_titleView; }
    QLabel* titleLab() const { return m_titleLab; }
    qreal titleHeight() const { return m_titleHeight; }
    StandardStateButton* cancelBtn() const { return m_cancelBtn; }
    StandardStateButton* confirmBtn() const { return m_confirmBtn; }
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    qreal buttonWidth() const { return m_buttonWidth; }
    void setButtonWidth(qreal width) { m_buttonWidth = width; }
    qreal buttonHeight() const { return m_buttonHeight; }
    void setButtonHeight(qreal height) { m_buttonHeight = height; }
    qreal buttonsSpcae() const { return m_buttonsSpcae; }
    void setButtonsSpcae(qreal space) { m_buttonsSpcae = space; }
    bool isTitle() const { return m_isTitle; }
    void setIsTitle(bool isTitle) { m_isTitle = isTitle; }

    // Confirm at the bottom right, cancel left of it; they keep their size whatever the view's.
    virtual void layoutButtons();
    // The frames of cancel and confirm in a view of that size, in the editor's scale.
    static std::pair<QRectF, QRectF> buttonFrames(const QSizeF& size, qreal buttonWidth, qreal buttonHeight);

private:
    QWidget* m_titleView;
    QLabel* m_titleLab;
    qreal m_titleHeight = 56;
    StandardStateButton* m_cancelBtn;
    StandardStateButton* m_confirmBtn;
    QString m_title;
    qreal m_buttonWidth = 232;
    qreal m_buttonHeight = 80;
    qreal m_buttonsSpcae = 30;
    bool m_isTitle = true;
};

} // namespace corvana
