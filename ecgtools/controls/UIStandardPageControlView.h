#pragma once

#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;

namespace corvana {

class StandardStateButton;

// Steps through numbered pages (from 1) with a previous and a next button around a
// "current/total" label. The buttons are the only bound: each disables itself at its end.
// Main thread only.
class UIStandardPageControlView : public QWidget
{
    Q_OBJECT
public:
    using Handler = std::function<void(int64_t page)>;

    UIStandardPageControlView(const QRectF& frame, float scale, QWidget* parent = nullptr);
    // Creation without a scale is refused: logs and yields no control.
    static UIStandardPageControlView* create(const QRectF& frame, QWidget* parent = nullptr);

    void setCurrentPageNumber(int64_t page);
    int64_t currentPageNumber() const { return m_currentPageNumber; }
    void setAllPageNumber(int64_t pages);
    int64_t allPageNumber() const { return m_allPageNumber; }
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    Handler handler() const { return m_handler; }

    void prevButtonAction();
    void nextButtonAction();
    void refresh();

    StandardStateButton* prevPageButton() const { return m_prevPageButton; }
    void setPrevPageButton(StandardStateButton* button) { m_prevPageButton = button; }
    QLabel* pageLabel() const { return m_pageLabel; }
    void setPageLabel(QLabel* label) { m_pageLabel = label; }
    StandardStateButton* nextPageButton() const { return m_nextPageButton; }
    void setNextPageButton(StandardStateButton* button) { m_nextPageButton = button; }
    float scale() const { return m_scale; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    StandardStateButton* makeButton(const QRectF& frame, const char* normal, const char* disabled,
                                    const char* pressed);
    void step(int64_t by);

    float m_scale;
    Handler m_handler;
    StandardStateButton* m_prevPageButton;
    QLabel* m_pageLabel;
    StandardStateButton* m_nextPageButton;
    int64_t m_currentPageNumber = 0;
    int64_t m_allPageNumber = 0;
};

} // namespace corvana
