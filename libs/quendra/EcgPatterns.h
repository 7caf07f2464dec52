#pragma once

#include "libs/quendra/EcgFindings.h"

namespace corvana::quendra {

// Recognised ECG patterns, each by a published criterion, shared by the interpretation
// statements and the Minnesota coding. Sources: AHA/ACCF/HRS recommendations for the
// standardization and interpretation of the ECG (2009, parts III to V) for conduction,
// hypertrophy and QT; the Minnesota Code manual (Prineas et al., 2010) where it is stricter.
class EcgPatterns
{
public:
    enum class Conduction { Normal, IncompleteRbbb, IncompleteLbbb, Rbbb, Lbbb, Ivcd };
    enum class Rhythm { Sinus, EctopicAtrial, AtrialFibrillation, SupraventricularTachycardia, Junctional, Undetermined };

    // Sokolow-Lyon: the voltage limit and SV1 + the taller of RV5 and RV6, micro-volts.
    static constexpr double kSokolowLyonUv = 3500.0;
    static double sokolowLyon(const EcgFindings& f);

    // QRS of 120 ms or more: complete left block (QS or rS in V1; I and V6 upright without a q
    // and with a discordant T; late R peak in V5-V6, or in I and aVL), complete right block
    // (rsR' in V1 or V2 or a late R in V1, and a wide S in I and V6), an incomplete right
    // block when V1 or V2 has the R' alone, else an intraventricular delay when most limb
    // leads are wide on their own (Minnesota 7-4). Under 120 ms: incomplete right block by the
    // R' (Minnesota 7-3 sets no lower width), incomplete left block from 110 ms by its shape.
    static Conduction conduction(const EcgFindings& f);
    static bool wideQrs(const EcgFindings& f);
    // An upright P wave in lead II before every beat: sinus; another P wave: ectopic atrial;
    // no P wave and an irregular rhythm: atrial fibrillation; no P wave, regular and narrow:
    // supraventricular tachycardia over 100/min, else junctional.
    static Rhythm rhythm(const EcgFindings& f);
    // Frontal axis -45 to -90, qR in aVL with R-peak time of 45 ms, rS in III, QRS under 120 ms.
    static bool leftAnteriorFascicularBlock(const EcgFindings& f);
    // Frontal axis +90 to +180, rS in I and aVL, qR in III and aVF, QRS under 120 ms.
    static bool leftPosteriorFascicularBlock(const EcgFindings& f);
    // Sokolow-Lyon SV1 + RV5/RV6 of 3.5 mV, RaVL of 1.1 mV or Cornell RaVL + SV3 over 2.8 mV
    // (men) / 2.0 mV (women); adults only.
    static bool leftVentricularVoltage(const EcgFindings& f);
    // R in V1 of 0.7 mV and taller than S, with a right axis (+90 or more); adults, no wide QRS.
    static bool rightVentricularHypertrophy(const EcgFindings& f);
    // P of 120 ms or more, or a terminal negative P in V1 of 0.04 mm s or more.
    static bool leftAtrialEnlargement(const EcgFindings& f);
    // P of 0.25 mV or more in II, III or aVF.
    static bool rightAtrialEnlargement(const EcgFindings& f);
    // QRS under 0.5 mV peak to peak in every limb lead / under 1.0 mV in every chest lead.
    static bool lowLimbVoltage(const EcgFindings& f);
    static bool lowChestVoltage(const EcgFindings& f);
    // A T wave over 1.2 mV in any lead but aVR.
    static bool tallT(const EcgFindings& f);
    // No QRS axis, or a QRS with as much up as down in I, II and III.
    static bool indeterminateAxis(const EcgFindings& f);
    // QTc (Bazett) of 450 ms (men) / 460 ms (women) or more; of 340 ms or less (short QT).
    static bool prolongedQt(const EcgFindings& f);
    static bool shortQt(const EcgFindings& f);

private:
    static bool rightDelay(const EcgFindings& f);
    static bool rbbbShape(const EcgFindings& f);
    static bool lbbbShape(const EcgFindings& f);
    static bool wideInMostLimbLeads(const EcgFindings& f);
};

} // namespace corvana::quendra
