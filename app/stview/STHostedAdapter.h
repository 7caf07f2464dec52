#pragma once

#include "app/monitor/STHostedView.h"
#include "app/stview/STLists.h"

namespace corvana {

// Lets the ST panel host drive one of the ST views through its interface: the host's optional
// vectors become the views' lists, none an empty one. Only the template panel follows the lead.
template <typename View>
class STHostedAdapter : public STHostedView
{
public:
    STHostedAdapter(View* view, bool followsLead)
        : view_(view)
        , followsLead_(followsLead)
    {
    }

    QWidget* hostedWidget() override { return view_; }
    void setCurrentStressTest(StressTest* test) override { view_->setCurrentStressTest(test); }
    void setPosZ(int16_t z) override { view_->setPosZ(z); }
    void setPosJ(int16_t j) override { view_->setPosJ(j); }
    void setPosJms(int16_t jms) override { view_->setPosJms(jms); }
    void setShowingSTuvsArray(const STLevelsArray& levels) override
    {
        view_->setShowingSTuvsArray(STLists::fromOptional(levels));
    }
    void setShowingSTslopesArray(const STSlopesArray& slopes) override
    {
        view_->setShowingSTslopesArray(STLists::fromOptional(slopes));
    }
    void setShowingTemplatesArray(const STTemplatesArray& templates) override
    {
        STTemplates lists;
        if (templates) {
            for (const auto& lead : *templates)
                lists.append(STTemplate(lead.begin(), lead.end()));
        }
        view_->setShowingTemplatesArray(lists);
    }
    void setCurrentLead(int64_t lead) override
    {
        if constexpr (requires(View& v) { v.setCurrentLead(lead); }) {
            if (followsLead_)
                view_->setCurrentLead(lead);
        }
    }

private:
    View* view_;
    bool followsLead_;
};

} // namespace corvana
