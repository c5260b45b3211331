/*
 * Resets the controller on a line and turns what it answers into a result with a text id and its
 * arguments. Both waits, first for the banner and then for the answer to "$I", share one line
 * reader with a deadline, which keeps unfinished input between calls. Without a banner the probe
 * ends early; without an answer to "$I" it still succeeds and reports the assumed sizes.
 */
#include "grblprobe.h"

#include "machine/gcode/grblrunner.h"
#include "machine/gcode/grblstream.h"

#include <charconv>
#include <chrono>

namespace ruma::machine {

GrblProbeResult ProbeGrbl(GrblLine& line, const std::string& deviceName, const std::function<std::int64_t()>& now)
{
    auto clock = [&] { return now ? now() : SteadyMs(); };
    GrblProbeResult r;
    std::string pending, heard;
    // Lines that arrive before the deadline; false when it passed.
    auto next = [&](std::int64_t deadline, std::string& out) {
        // Complete lines in pending are handed out before the clock is looked at, so a deadline
        // does not discard them. Half a line stays in pending until its rest arrives.
        for (;;) {
            const size_t nl = pending.find('\n');
            if (nl != std::string::npos) {
                out = pending.substr(0, nl);
                pending.erase(0, nl + 1);
                if (!out.empty() && out.back() == '\r')
                    out.pop_back();
                return true;
            }
            if (clock() >= deadline)
                return false;
            const std::string in = line.Read(20);
            pending += in;
            if (heard.size() < 60)
                heard += in;
        }
    };
    line.Write(std::string(1, kGrblReset));
    std::string l;
    const std::int64_t bannerBy = clock() + 3000;
    while (r.banner.empty() && next(bannerBy, l))
        if (l.starts_with("Grbl ") || l.starts_with("GrblHAL "))
            r.banner = l;
    if (r.banner.empty()) {
        // Something answered that is no GRBL: say what it was.
        std::string shown;
        // Bytes outside printable ASCII become dots, so that noise can be shown too.
        for (char c : heard)
            shown += c >= 32 && c < 127 ? c : '.';
        r.text = shown.empty() ? TextId::GcodeNoBanner : TextId::GcodeNotGcode;
        r.args = {deviceName, shown};
        return r;
    }
    line.Write("$I\n");
    r.receiveBuffer = 128;
    r.plannerBlocks = 15;
    const std::int64_t infoBy = clock() + 2000;
    while (next(infoBy, l)) {
        if (l.starts_with("[VER:"))
            r.version = l.substr(5, l.size() > 6 ? l.size() - 6 : 0);
        if (l.starts_with("[OPT:")) {
            // "[OPT:VL,15,128]" has 15 characters; the 9 from index 5 are "VL,15,128", with commas
            // at 2 and 5.
            const std::string v = l.substr(5, l.size() > 6 ? l.size() - 6 : 0);
            const size_t c1 = v.find(','), c2 = c1 == std::string::npos ? c1 : v.find(',', c1 + 1);
            if (c2 != std::string::npos) {
                // from_chars leaves its target alone when it finds no number, so the 15 and 128
                // set above survive.
                std::from_chars(v.data() + c1 + 1, v.data() + c2, r.plannerBlocks);
                std::from_chars(v.data() + c2 + 1, v.data() + v.size(), r.receiveBuffer);
            }
        }
        if (l == "ok" || l.starts_with("error:"))
            break;
    }
    r.found = true;
    r.text = TextId::GcodeFound;
    r.args = {deviceName, r.version.empty() ? r.banner : r.banner + ", " + r.version, std::to_string(r.receiveBuffer),
              std::to_string(r.plannerBlocks)};
    return r;
}

GrblProbeResult ProbeGrblDevice(const std::string& device, int baud)
{
    PosixSerial line;
    std::string reason;
    if (!line.Open(device, baud, reason)) {
        GrblProbeResult r;
        r.text = TextId::GcodeOpenFailed;
        r.args = {device, reason};
        return r;
    }
    return ProbeGrbl(line, device);
}

}  // namespace ruma::machine
