#pragma once

#include <optional>
#include <vector>

#include "libs/orvale/TemplateFrame.h"

namespace corvana {

// Sorts beats into morphology classes by the correlation of their QRS complexes over all leads,
// and aligns each beat on its class. The class that recurs most among the recent beats is the
// dominant one: the patient's normally conducted beat. Ectopic beats and noise form classes of
// their own and stay out of it.
class BeatClassifier {
public:
    struct Verdict {
        bool dominant = false;
        int shift = 0; // samples to add to the beat's fiducial point to align it on its class
        bool unlikeAny = false; // like no class so far: it starts one of its own
    };

    explicit BeatClassifier(const TemplateFrame& frame);

    // Samples a beat window holds beyond the frame on each side, room for the alignment.
    int margin() const { return m_margin; }

    // A beat window: the frame's length plus margin() on each side, the detected fiducial point
    // at margin() + frame.fiducial.
    Verdict classify(const LeadRows& window);

    // Starts again from one dominant class shaped like `beat` (a template in the frame, no margin).
    void seed(const LeadRows& beat);
    // The shift that aligns `beat` (a template in the frame) on the dominant class, when it has
    // that class's shape.
    std::optional<int> alignOnDominant(const LeadRows& beat) const;

private:
    struct Shape {
        std::vector<float> values; // every lead's QRS, each lead's mean removed
        double energy = 0.0;
        double score = 0.0; // beats of the class, older ones counting less
        int beats = 0;
    };
    struct Match {
        int shape = -1;
        int shift = 0;
        double correlation = -1.0;
        double amplitude = 0.0;
    };

    Match bestMatch(const LeadRows& rows, int origin, int maxShift) const;
    double correlationAt(const Shape& shape, const LeadRows& rows, int origin, double& amplitude) const;
    Match matchShape(const Shape& shape, const LeadRows& rows, int origin, int maxShift) const;
    Shape shapeOf(const LeadRows& rows, int origin) const;
    void learn(Shape& shape, const Shape& beat) const;
    void electDominant();
    static bool similar(const Match& m);

    int m_margin;
    int m_qrsFrom; // QRS span for the comparison, relative to the fiducial point
    int m_step; // samples between compared points
    int m_qrsPoints;
    int m_fiducial;
    std::vector<Shape> m_shapes;
    int m_dominant = -1;
};

} // namespace corvana
