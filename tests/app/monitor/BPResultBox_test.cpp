#include "app/monitor/UIBPResultDetailView.h"
#include "app/monitor/UIBPResultView.h"
#include "tests/app/monitor/EventTestSupport.h"

#include <QEnterEvent>
#include <QLabel>

#include <gtest/gtest.h>

namespace corvana {
namespace {

using Kind = ProgressMarker::Kind;

class BPResultBox : public test::EventScreen
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EventScreen::SetUp());
        record(true);
        showTest();
        view = qobject_cast<UIBPResultView*>(markerOf(Kind::BPResult));
        ASSERT_NE(view, nullptr);
    }
    static void enter(QWidget* widget)
    {
        QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(widget, &event);
    }
    static void leave(QWidget* widget)
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(widget, &event);
    }

    UIBPResultView* view = nullptr;
};

TEST_F(BPResultBox, PointerOnTheBarShowsTheValuesBesideIt)
{
    const struct
    {
        float heartRate;
        QString product;
    } cases[] = {{120.0f, "HR*BP: 18000"}, {0.0f, "HR*BP: 12000"}};
    for (const auto& c : cases) {
        result->heartRate = c.heartRate;
        enter(view);
        UIBPResultDetailView* box = view->detailView();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->parentWidget(), bar.get());
        EXPECT_EQ(box->geometry(), QRect(view->geometry().right() + 1, view->y(), 135, 90));
        EXPECT_EQ(box->bpLabel()->text(), "BP: 150/90");
        EXPECT_EQ(box->hrLabel()->text(), c.product);
    }
}

TEST_F(BPResultBox, StaysWhileThePointerReachesItAndGoesWhenItLeaves)
{
    enter(view);
    UIBPResultDetailView* box = view->detailView();
    leave(view);
    EXPECT_TRUE(box->hidePending());
    enter(box);
    EXPECT_FALSE(box->hidePending());
    EXPECT_TRUE(box->isVisible());
    leave(box);
    EXPECT_FALSE(box->isVisible());
}

// The box went on offering Remove for a result already deleted.
TEST_F(BPResultBox, RemoveTakesTheResultAwayOnceAndHidesTheBox)
{
    enter(view);
    QPointer<UIBPResultDetailView> box = view->detailView();
    box->deleteAction();
    answer(box->confirmation(), QStringLiteral("Cancel"));
    EXPECT_EQ(test->myBPs().size(), 1);
    EXPECT_TRUE(box->isVisible());

    box->deleteAction();
    QPointer<QMessageBox> first = box->confirmation();
    box->deleteAction();
    answer(first, QStringLiteral("Remove"));
    EXPECT_TRUE(box.isNull() || !box->isVisible());
    EXPECT_TRUE(test->myBPs().isEmpty());
    EXPECT_TRUE(bar->markers(Kind::BPResult).isEmpty());
    if (!box.isNull() && box->confirmation())
        answer(box->confirmation(), QStringLiteral("Remove"));
    EXPECT_TRUE(test->myBPs().isEmpty());
}

} // namespace
} // namespace corvana
