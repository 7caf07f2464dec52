#pragma once

#include "app/monitor/LoadControlPanel.h"
#include "app/monitor/STHostedView.h"
#include "app/monitor/STLeadSelector.h"
#include "app/monitor/STTrendStrip.h"
#include "app/monitor/TopPanelBar.h"

#include <QPainter>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace corvana::test {

// A stand-in shows where it lies and what it stands for.
class LabelledStandIn : public QWidget
{
public:
    explicit LabelledStandIn(QString label) : m_label(std::move(label)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xcf, 0xe3, 0xe3, 120));
        painter.setPen(QColor(0x29, 0x45, 0x59));
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so a 100 by
        // 40 widget needs a 99 by 39 rectangle to keep its right and bottom edges in view.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.drawText(rect(), Qt::AlignCenter, m_label);
    }

private:
    QString m_label;
};

// Plain widgets standing where the progress bar, the load panels and the ST views go until
// those are built; each writes what it was told into one shared journal.
class BarStandIn : public LabelledStandIn, public TopPanelBar
{
public:
    explicit BarStandIn(QStringList& journal) : LabelledStandIn(QStringLiteral("progress bar")), m_journal(journal) {}
    QWidget* barWidget() override { return this; }
    void setMyBundle(const char* bundle) override { m_bundle = QString::fromLatin1(bundle); }
    bool frozen() const override { return m_frozen; }
    // Not journalled, unlike the load panel's freeze; it is read back through frozen().
    void setFrozen(bool frozen) override { m_frozen = frozen; }
    void setCurrentStressTest(StressTest* test) override { m_test = test; }
    StressTest* currentStressTest() const override { return m_test; }
    void keepIndicatorsClearOf(const QRect& controls) override { keptClearOf = controls; }
    void emergencyStop() override { m_journal << QStringLiteral("bar stop"); }
    void gotoHome() override { m_journal << QStringLiteral("bar home"); }
    void reloadUnitSettings() override { m_journal << QStringLiteral("bar units"); }
    void setReview_duration(float seconds) override { reviewDuration = seconds; }
    void setStAllView(QWidget* strip) override { allStrip = strip; }
    void setStLeadView(QWidget* strip) override { leadStrip = strip; }

    QString m_bundle;
    // Stays -1 until the host sets it, so a call with 0 can be told from no call.
    float reviewDuration = -1;
    QRect keptClearOf;
    QWidget* allStrip = nullptr;
    QWidget* leadStrip = nullptr;

private:
    QStringList& m_journal;
    bool m_frozen = false;
    StressTest* m_test = nullptr;
};

// The name begins each journal line, so several panels can share one journal: a panel named "bike"
// writes "bike power 75".
class LoadPanelStandIn : public LabelledStandIn, public LoadControlPanel
{
public:
    // The base is initialised before the members, so name is still whole when the label is built
    // from it; only then is it moved into m_name.
    LoadPanelStandIn(QStringList& journal, QString name)
        : LabelledStandIn(name + QStringLiteral(" panel")), m_journal(journal), m_name(std::move(name))
    {
    }
    QWidget* panelWidget() override { return this; }
    void setStopHandler(std::function<void()> handler) override { stopHandler = std::move(handler); }
    void setFrozen(bool frozen) override { m_journal << QStringLiteral("%1 frozen %2").arg(m_name).arg(frozen); }
    void emergencyStop() override { m_journal << m_name + QStringLiteral(" stop"); }
    void reset() override { m_journal << m_name + QStringLiteral(" reset"); }
    // Written with up to six significant digits, so 2.7f reads "2.7" and 5.0f reads "5".
    void setSpeed(float kmh) override { m_journal << QStringLiteral("%1 speed %2").arg(m_name).arg(kmh); }
    void setSlope(float percent) override { m_journal << QStringLiteral("%1 slope %2").arg(m_name).arg(percent); }
    void setPower(float watts) override { m_journal << QStringLiteral("%1 power %2").arg(m_name).arg(watts); }

    // Kept for a test to call as if stop were pressed; calling it while empty throws
    // std::bad_function_call.
    std::function<void()> stopHandler;

private:
    QStringList& m_journal;
    QString m_name;
};

class StripStandIn : public LabelledStandIn, public STTrendStrip
{
public:
    StripStandIn() : LabelledStandIn(QStringLiteral("ST trend strip")) {}
    QWidget* stripWidget() override { return this; }
    void setZeroSTstart(float x) override { zeroStart = x; }
    float zeroStart = -1;
};

class STViewStandIn : public LabelledStandIn, public STHostedView
{
public:
    STViewStandIn(QStringList& journal, QString name)
        : LabelledStandIn(name + QStringLiteral(" ST view")), m_journal(journal), m_name(std::move(name))
    {
    }
    QWidget* hostedWidget() override { return this; }
    void setCurrentStressTest(StressTest* test) override { note(test ? "test" : "no test"); }
    void setPosZ(int16_t z) override { note("z", z); }
    void setPosJ(int16_t j) override { note("j", j); }
    void setPosJms(int16_t jms) override { note("jms", jms); }
    // Notes only whether there is an array, not its values, so taking the levels away leaves "no
    // levels".
    void setShowingSTuvsArray(const STLevelsArray& levels) override { note(levels ? "levels" : "no levels"); }
    void setShowingSTslopesArray(const STSlopesArray& slopes) override { note(slopes ? "slopes" : "no slopes"); }
    void setShowingTemplatesArray(const STTemplatesArray& templates) override
    {
        note(templates ? "templates" : "no templates");
    }
    // note() takes an int, so a lead must fit in one to be journalled as it was sent.
    void setCurrentLead(int64_t lead) override { note("lead", int(lead)); }

private:
    void note(const char* what) { m_journal << QStringLiteral("%1 %2").arg(m_name, QLatin1String(what)); }
    void note(const char* what, int value)
    {
        // The first arg() call fills %1 and %2 together and the second fills %3: a view named
        // "rest" given z = -12 writes "rest z -12".
        m_journal << QStringLiteral("%1 %2 %3").arg(m_name, QLatin1String(what)).arg(value);
    }

    QStringList& m_journal;
    QString m_name;
};

class LeadSelectorStandIn : public LabelledStandIn, public STLeadSelector
{
public:
    explicit LeadSelectorStandIn(QStringList& journal) : LabelledStandIn(QStringLiteral("leads")), m_journal(journal) {}
    QWidget* selectorWidget() override { return this; }
    void setStUvsArray(const STLevelsArray& levels) override
    {
        // These lines begin with "buttons", not with the painted label "leads".
        m_journal << (levels ? QStringLiteral("buttons levels") : QStringLiteral("buttons no levels"));
    }
    void setActionHandler(std::function<void(int64_t)> handler) override { pick = std::move(handler); }

    std::function<void(int64_t)> pick;

private:
    QStringList& m_journal;
};

} // namespace corvana::test
