#pragma once

namespace corvana {

// The editor's UI scale and mile flag, shared by every view of the protocol editor. Each
// new editor panel sets both, and every editor view opened later reads them: the latest
// panel wins. Every size, position and font size of the editor is a design value on the
// 5120-wide canvas multiplied by the scale.
//
// Main thread only.
class ProtocolEditorState
{
public:
    // As on a 2560-point screen, until a panel says otherwise.
    static constexpr double kDefaultScale = 0.5;

    ProtocolEditorState() = delete;

    static double scale() { return s_scale; }
    static void setScale(double scale) { s_scale = scale; }
    // Speeds in miles per hour in the stage table.
    static bool isMile() { return s_mile; }
    static void setMile(bool mile) { s_mile = mile; }

private:
    static inline double s_scale = kDefaultScale;
    static inline bool s_mile = false;
};

} // namespace corvana
