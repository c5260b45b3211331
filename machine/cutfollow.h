// Following a cut as the operator sees it, whatever moves the machine: the
// path's length per element, where the wire is now (on the element being
// cut), how much of the length is done, the time still to go at the speed
// of the moment, and at the end whether the cut was completed or stopped
// and where; after a stop, the program that cuts on from there.
//
// The model never asks the machine. A source (the step engine, the
// controller's reports, any other controller that tells its position)
// hands it readings; the windows only show what it says. Readings may come
// as often as the source likes; the model does no more than a few
// arithmetic operations per reading.
#pragma once
#include "script/commandtable.h"
#include "script/geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ruma::machine {

// One element of the path in the drawing's millimetres.
struct FollowElement {
    enum Kind : std::uint8_t { Still, Line, Arc, Pause } kind = Still;
    script::PointF start, end;
    script::PointF centre;  // arcs
    double radius = 0;      // arcs
    double startAngle = 0;  // arcs: radians of start around the centre
    double sweep = 0;       // arcs: radians, counter-clockwise positive
    double length = 0;      // mm the wire travels along it
    int line = -1;          // 0-based line of the program it comes from

    script::PointF At(double fraction) const;
    // The fraction of the element nearest to p.
    double Nearest(script::PointF p) const;
};

// The path of a prepared program as the drawing's turtle runs it: one
// element per executed command (as the step-driven cut reports them).
// movesOnly keeps only "zumpunkt" and "bogen", one per record the
// controller is sent. start: where the turtle begins (a cut that goes on
// after a stop). Empty when the program cannot be run.
std::vector<FollowElement> FollowPath(const std::vector<std::string>& lines, bool movesOnly = false,
                                      script::PointF start = {},
                                      const script::CommandTable& table = script::Vocabulary());

// What a source knows at one moment. Each field is optional: the step
// engine tells element and position, the RumaCUT controller the record
// only, a controller that reports coordinates the position only.
struct FollowReading {
    std::int64_t nowMs = 0;
    std::optional<int> element;              // the element being cut
    std::optional<script::PointF> position;  // the wire (mm, the path's frame)
    double speedMmPerS = 0;                  // the speed the machine runs at now; 0: unknown
};

class FollowSource {
public:
    virtual ~FollowSource() = default;
    virtual FollowReading Read(std::int64_t nowMs) = 0;
};

// Where a stopped cut goes on: the element it stopped in, which is cut
// again from its start after the wire went back along it.
struct ResumePoint {
    int element = -1;
    int line = -1;          // program line of that element
    script::PointF wire;    // where the wire stood
    script::PointF target;  // the start of the element
};

// A time still to go as the cut screen shows it: "m:ss", "h:mm:ss" from
// an hour on, whole seconds rounded up; "--:--" when unknown (negative).
std::string ClockText(double seconds);

class CutFollow;

// Whether a stop that a source told only by its element (the RumaCUT
// controller's record; the wire's place is the time's estimate) can go
// on: back along a line is along the kerf wherever the wire stands on it;
// along an arc only when the wire had not left its start.
bool ResumableFromRecord(const CutFollow& f);

class CutFollow {
public:
    enum class State { Running, Completed, Stopped };

    CutFollow() = default;
    // startMs: when the cut began (the pace of sources without a speed).
    explicit CutFollow(std::vector<FollowElement> path, std::int64_t startMs = 0);

    void Update(const FollowReading& r);
    // The run ended: completed puts the wire at the end of the path; a stop
    // keeps it where the last reading put it (give the final one first).
    void Finish(bool completed);

    const std::vector<FollowElement>& Path() const { return m_path; }
    State Ended() const { return m_state; }
    int Element() const { return m_element; }
    double Fraction() const { return m_fraction; }
    script::PointF Wire() const { return m_wire; }
    double TotalMm() const { return m_total; }
    double DoneMm() const;
    // 0..100 of the path's length (100 for a path of no length once done).
    double Percent() const;
    // At the speed of the last reading, or the pace seen so far when the
    // source tells no speed; negative when neither is known.
    double RemainingSeconds() const;
    double SpeedMmPerS() const { return m_speed; }

    // After a stop inside the path; nothing after a completed cut, before
    // the first element or when the path is empty.
    std::optional<ResumePoint> Resume() const;
    // The program of the resumed cut in absolute commands (the machine's
    // frame is the path's): back along the stopped element from the wire
    // to its start, then that element and all after it. Empty without a
    // resume point.
    std::vector<std::string> ResumeProgram(const script::CommandTable& table = script::Vocabulary()) const;
    // For each line of ResumeProgram, the line of this path's program it
    // cuts (the way back: the stopped element's).
    std::vector<int> ResumeLines() const;
    // The lines of the program the path's elements came from, through
    // origin (the resumed cut names the lines of the first program).
    void Relabel(const std::vector<int>& origin);

private:
    void Place(int element, double fraction);

    std::vector<FollowElement> m_path;
    std::vector<double> m_before;  // mm of the path before each element
    double m_total = 0;
    int m_element = 0;
    double m_fraction = 0;
    script::PointF m_wire;
    State m_state = State::Running;
    double m_speed = 0;  // mm/s of the last reading that told one
    std::int64_t m_startMs = 0;
    std::int64_t m_lastMs = 0;
    // When the element being cut was first reported: a source that tells
    // only the element is placed along it by the time since.
    int m_timedElement = 0;  // the first element begins with the cut
    std::int64_t m_elementMs = 0;
    double m_elementStartFraction = 0;
};

}  // namespace ruma::machine
