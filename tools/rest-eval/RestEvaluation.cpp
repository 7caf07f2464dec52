#include "tools/rest-eval/RestEvaluation.h"

#include "tools/qrs-eval/WfdbRecord.h"
#include "tools/st-eval/StEvaluation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>

namespace corvana {

namespace {

// "#<age>: 51" and "#<sex>: F" lines of a LUDB header.
void readPatient(const std::string& headerPath, RestRecord& record)
{
    std::ifstream in(headerPath);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("#<age>:", 0) == 0)
            record.age = std::atoi(line.c_str() + 7);
        else if (line.rfind("#<sex>:", 0) == 0)
            record.gender = line.find_first_of("Ff", 7) != std::string::npos ? "f" : "m";
    }
}

int16_t toSample(double microvolts)
{
    return static_cast<int16_t>(std::clamp(std::lround(microvolts), -32768L, 32767L));
}

std::string number(std::optional<double> v, const char* format)
{
    if (!v)
        return "-1";
    char text[32];
    std::snprintf(text, sizeof text, format, *v);
    return text;
}

std::string markMs(const AnalysisResult& r, int mark)
{
    const int sample = r.onoff[quendra::kAllLeads][mark];
    return quendra::present(sample) ? number(sample * 1000.0 / r.samplingRate, "%.0f") : "-1";
}

std::string angle(std::optional<int> a)
{
    return a ? std::to_string(*a) : "none";
}

std::string intervalsLine(const std::string& name, const LudbReference::Intervals& iv)
{
    return name + " p " + number(iv.p, "%.1f") + " pr " + number(iv.pr, "%.1f") + " qrs " + number(iv.qrs, "%.1f")
        + " qt " + number(iv.qt, "%.1f");
}

} // namespace

bool RestEvaluation::load(const std::string& recordPath, RestRecord& record, std::string& error)
{
    WfdbRecord wfdb;
    if (!wfdb.load(recordPath, error))
        return false;
    const auto& signals = wfdb.signals();
    std::array<int, 12> index;
    index.fill(-1);
    for (std::size_t s = 0; s < signals.size(); ++s) {
        const int lead = leadIndexOf(signals[s].description);
        if (lead >= 0)
            index[lead] = static_cast<int>(s);
    }
    if (std::find(index.begin(), index.end(), -1) != index.end()) {
        if (signals.size() < 12) {
            error = recordPath + ": not a 12-lead record";
            return false;
        }
        for (int lead = 0; lead < 12; ++lead)
            index[lead] = lead;
    }
    record.name = wfdb.name();
    record.rate = static_cast<int>(std::lround(wfdb.samplingFrequency()));
    record.samples = static_cast<int>(wfdb.sampleCount());
    for (int lead = 0; lead < 12; ++lead) {
        const WfdbSignal& signal = signals[index[lead]];
        record.leads[lead].resize(signal.samples.size());
        for (std::size_t i = 0; i < signal.samples.size(); ++i)
            record.leads[lead][i] = toSample(signal.microvolts(i));
    }
    readPatient(recordPath + ".hea", record);
    return true;
}

std::vector<std::string> RestEvaluation::report(const RestRecord& record, const AnalysisResult& r,
                                                const LudbReference* reference, const LudbReference* second)
{
    using namespace quendra;
    std::vector<std::string> lines;
    lines.push_back("marks pon " + markMs(r, PStart) + " poff " + markMs(r, PEnd) + " qrson " + markMs(r, QrsStart)
                    + " qrsoff " + markMs(r, QrsEnd) + " toff " + markMs(r, TEnd));
    const AnalysisResult::Globals& g = r.globals;
    lines.push_back("intervals hr " + std::to_string(r.heartBeatRate) + " p " + number(g.pDurationMs, "%.0f") + " pr "
                    + number(g.prMs, "%.0f") + " qrs " + number(g.qrsMs, "%.0f") + " qt " + number(g.qtMs, "%.0f")
                    + " qtc " + number(g.qtcBazettMs, "%.0f") + " axes " + angle(g.pAxis) + " " + angle(g.qrsAxis)
                    + " " + angle(g.tAxis));
    std::string codes = "codes";
    for (int code : r.autoInterpretationCodes)
        codes += " " + std::to_string(code);
    if (!r.minnesotaCodes.empty()) {
        codes += " minnesota";
        for (int code : r.minnesotaCodes)
            codes += " " + std::to_string(code);
    }
    lines.push_back(codes);
    if (!reference)
        return lines;
    lines.push_back(intervalsLine("reference", reference->intervals()));
    const int length = r.templates[I].empty() ? 0 : static_cast<int>(r.templates[I].size());
    const LudbReference::Marks m = reference->marksIn(r, length, record.samples);
    lines.push_back("refmarks pon " + number(m.pOn, "%.1f") + " poff " + number(m.pOff, "%.1f") + " qrson "
                    + number(m.qrsOn, "%.1f") + " qrsoff " + number(m.qrsOff, "%.1f") + " toff "
                    + number(m.tOff, "%.1f"));
    if (second)
        lines.push_back(intervalsLine("reference2", second->intervals()));
    return lines;
}

} // namespace corvana
