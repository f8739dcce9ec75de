#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "PlatformLayer/UIKit/Input/UITouchScreen.h"

class GCController;

// An input replay: a plain-text file of input events, one a line, that
// drives the touch screen, the hardware keys, the game controllers, the
// motion and location sensors and the on-screen keyboard when no person does.
//
//     # comment
//     <when> <kind> <fields...>
//
// <when> is a frame number (0 is the first frame) or a time in seconds since
// the replay started, written with an "s" ("1.25s"). Kinds and fields:
//     touch began <finger> <x> <y> [tap=N] [type=direct|indirect|stylus] [force=F] [maxforce=F] [radius=R]
//     touch moved <finger> <x> <y>
//     touch ended <finger>              touch cancelled <finger>
//     key down <desktop key>            key up <desktop key>
//     controller connect <id> gamepad|extended [motion]
//     controller disconnect <id>        controller pause <id>
//     controller button <id> <A|B|X|Y|L1|R1|L2|R2|Up|Down|Left|Right> <depth 0-1>
//     controller stick <id> left|right|dpad <x> <y>
//     accel <x> <y> <z>                 gyro <x> <y> <z>
//     motion gravity|user|rotation <x> <y> <z>       motion attitude <x> <y> <z> <w>
//     location <latitude> <longitude> [<altitude> <horizontal accuracy> <vertical accuracy>]
//     heading <magnetic> <true> [<x> <y> <z>]        location-failed
//     keyboard type <text to the end of the line>
//     keyboard backspace|return|done|cancel|hide
// Touch points are in the touch view's points, y down, each of x and y from
// -1000000 to 1000000 (numbers are finite everywhere). Words are matched
// without regard to case. A line that does not parse is reported with its
// line number and skipped.

enum class InputReplayKind
{
    TouchBegan,
    TouchMoved,
    TouchEnded,
    TouchCancelled,
    KeyDown,
    KeyUp,
    ControllerConnect,
    ControllerDisconnect,
    ControllerPause,
    ControllerButton,
    ControllerStick,
    Acceleration,
    Gyro,
    MotionGravity,
    MotionUserAcceleration,
    MotionRotationRate,
    MotionAttitude,
    Location,
    Heading,
    LocationFailed,
    KeyboardType,
    KeyboardBackspace,
    KeyboardReturn,
    KeyboardDone,
    KeyboardCancel,
    KeyboardHide,
};

struct InputReplayEvent
{
    int32_t line = 0;
    bool atTime = false;  // else at a frame
    int64_t frame = 0;
    double time = 0.0;
    InputReplayKind kind = InputReplayKind::TouchBegan;
    int32_t id = 0;       // finger, key code or controller
    int32_t element = 0;  // controller button or stick, profile
    bool flag = false;    // the controller has motion; the location has altitude
    double values[5] = {};
    UITouchTraits traits;
    std::string text;
};

struct InputReplayDiagnostic
{
    int32_t line;
    std::string message;
};

class InputReplay
{
public:
    // Bad lines become diagnostics, each also logged as a warning that names
    // the source and the line.
    static InputReplay Parse(const std::string& contents, const std::string& sourceName);
    // False, with an error logged, when the file cannot be read.
    static bool Load(const std::string& path, InputReplay& replay);

    const std::vector<InputReplayEvent>& GetEvents() const { return m_Events; }
    const std::vector<InputReplayDiagnostic>& GetDiagnostics() const { return m_Diagnostics; }

private:
    std::vector<InputReplayEvent> m_Events;
    std::vector<InputReplayDiagnostic> m_Diagnostics;
};

// Where replayed touches go: the screen and the view the points are in.
struct InputReplayTargets
{
    UITouchScreen* touchScreen = nullptr;
    UIView* touchView = nullptr;
};

// Plays a replay into the platform sources, frame by frame. Main thread.
class InputReplayPlayer
{
public:
    InputReplayPlayer(InputReplay replay, const InputReplayTargets& targets);
    ~InputReplayPlayer();
    InputReplayPlayer(const InputReplayPlayer&) = delete;
    InputReplayPlayer& operator=(const InputReplayPlayer&) = delete;

    // Before each frame starts: applies, in file order, the lines due by the
    // frame's number and its time since the replay started. A line not yet
    // due holds back the lines after it. Answers how many lines it applied.
    int32_t ApplyFrame(int64_t frame, double time);
    bool IsFinished() const { return m_Next >= m_Replay.GetEvents().size(); }

private:
    void Apply(const InputReplayEvent& event, double time);
    GCController* Controller(int32_t id) const;

    InputReplay m_Replay;
    InputReplayTargets m_Targets;
    size_t m_Next = 0;
    std::map<int32_t, GCController*> m_Controllers;
};
