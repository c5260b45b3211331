// The one settings record of RumaCAD: machine, motion, work area, drawing,
// production and material. Filled by the settings reader (settingsfile.h)
// when the main window is shown, read everywhere else.
#pragma once
#include "machine/machinetypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ruma::machine {

// How the step engine reaches the interface on the parallel port: a
// simulation (no hardware), the kernel's parallel-port device, or direct
// I/O port access (needs the rights for it).
enum class PortAccessMode : std::uint8_t { Sim = 0, Ppdev = 1, Direct = 2 };
std::string_view PortAccessName(PortAccessMode m);

// The G-code controller's own settings (MachineType GcodeController). The
// heat commands are G-code with "{heat}" standing for the heat value.
struct GcodeSettings {
    std::string device;  // a device path; empty: comPort
    int comPort = 0;     // COM n in the order of serialdevices.h
    int baud = 115200;
    GcodeAxes axes = GcodeAxes::XY;
    std::string heatOn = "M3 S{heat}";
    std::string heatOff = "M5";
    int heat = 1000;  // S value when the material names none (GRBL's full scale)
    double preheatSeconds = 2;
    bool homing = false;  // "$H" before the program
    bool arcs = true;     // G2/G3; else G1 chords
};

struct TSettings {
    // Settings of the file, in the order of the key table. Paths (DataPath,
    // Project, KsrPath, TrkPath and the derived paths) are names of this
    // machine's file system in UTF-8, folders ending with "/"; the other
    // texts are Windows-1252 as in the file. Speeds are tenths of mm/s.
    std::string DataPath;
    std::string Project;
    // Which base address of the interface's list (setting INTERFACEPORT):
    // the parallel port 1..3 for the shift-register board, else the card's
    // or UART's entry.
    int BaseIndex = 0;
    double StepX = 0.05;  // mm per motor step
    double StepY = 0.05;
    std::uint16_t CutSpeed = 70;
    int RampSteps = 0;
    int StartSpeedPercent = 100;
    int EmergencyInput = 0;  // -1, 0, 1
    int EndSwitchMode = 0;
    int MachineWidth = 270;  // mm
    int MachineHeight = 180;
    bool PathSelection = true;  // files may come from any folder
    double ZoomFactor = 0.5;
    std::string Material;  // as written, at most 30 characters
    std::string KsrPath;
    std::string TrkPath;
    MachineKind MachineType = MachineKind::Fischer;
    InterfaceKind InterfaceType = InterfaceKind::Fischer;
    bool SwapAxes = false;
    bool InvertX = false;
    bool InvertY = false;
    std::uint8_t WireBitMask = 0;
    double SnapDistance = 1.0;
    double GridSpacing = 0.0;
    bool AnimatedCursor = false;
    std::string NetCutter;
    bool DrawingEnabled = true;
    bool GroupProtection = false;
    int ProgMode = 3;  // bit 0: script part, bit 1: drawing part
    int PointSize = 5;
    std::uint16_t MaxSpeed = 350;
    std::string Language = "de";
    bool ProductionMode = false;
    int ComPort = 0;
    std::string ComDevice;  // a device path written as ComPort ("/dev/ttyUSB0"); ComPort is then 0
    bool Checkered = false;
    int ScreenMaxX = 0;  // pixels; 0 = the screen's own size
    int ScreenMaxY = 0;
    PortAccessMode PortAccess = PortAccessMode::Sim;
    double MinStepPeriod = 2.0;  // ms; the step engine never steps faster
    // TCP port of the job server and of sending (the protocol's 8090);
    // workshops where another program holds 8090 choose one for all.
    std::uint16_t JobPort = 8090;
    GcodeSettings Gcode;
    // The wire's kerf in mm for materials without kerf points of their own
    // (the material list's); 0 cuts along the drawn line.
    double DefaultKerf = 0.0;

    // Derived when the file is read.
    std::string ProgramFolder;  // ends with "/"
    std::string SettingsPath;
    std::string ProjectPath;
    // The parallel port of the shift-register board and the emergency
    // input; LptUnknown: to be searched before a run.
    std::uint16_t LptBase = 0;
    bool LptUnknown = true;
    bool EndSwitchesInMotion = false;
    bool HomeSwitches = false;
    int MaterialIndex = 1;
    std::string MaterialName;  // at most 30 characters
    std::string MaterialSize;  // column 1 of the material list; shown only
    int MaterialHeat = -1;     // column 4 of the material list (G-code heat value); -1: none
    std::uint16_t MinSpeed = 3;
    std::uint16_t CardBase = 0x300;
    std::uint16_t UartBase = 0x3E8;
    std::uint8_t LimitMaskX = 0;  // input bits of the limit switches while moving
    std::uint8_t LimitMaskY = 0;

    // Chosen in the start dialog for the cuts of this session, never read
    // from the file: the wire path runs half CutKerf (mm) beside every
    // closed contour, on the other side when KeepInner.
    bool KerfCompensation = false;
    double CutKerf = 0;
    bool KeepInner = false;

    bool ScriptPart() const { return (ProgMode & 1) != 0; }
    bool DrawingPart() const { return (ProgMode & 2) != 0; }
};

// The record of this process.
TSettings& Settings();

}  // namespace ruma::machine
