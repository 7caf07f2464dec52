#pragma once

namespace corvana {

class PatientCell;
class StressTest;

// How the patient tiles and rows report their buttons to the patient list screen.
class UIPatientCellDelegate
{
public:
    virtual ~UIPatientCellDelegate() = default;
    virtual void addButton(PatientCell* cell) = 0;
    virtual void historyButton(PatientCell* cell) = 0;
    virtual void editButton(PatientCell* cell) = 0;
    // Called only after the clinician confirmed the removal.
    virtual void deleteButton(PatientCell* cell) = 0;
    virtual void open_exist_stresstest(StressTest* test) = 0;
};

} // namespace corvana
