/*
 * Finds the serial device that a COM setting leads to and tells whether the user can read and
 * write it or what stands in the way. CheckControllerDevice chooses the device from the usecom
 * line, then from the setting, otherwise from the listed adapters, and Judge works out the verdict
 * from access and groups. Devices, access and groups are asked through the functions in
 * DeviceEnvironment, which a caller can replace; SystemDeviceEnvironment supplies those of the
 * running system.
 */
#include "devicecheck.h"

#include "machine/serialdevices.h"

#include <algorithm>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ruma::config {

namespace {

// A group without a name is given as its number, so an empty string is left to mean that the
// device could not be examined.
std::string GroupName(gid_t gid)
{
    if (const group* g = ::getgrgid(gid))
        return g->gr_name;
    return std::to_string(gid);
}

bool Contains(const std::vector<std::string>& v, const std::string& s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

// Access decides first; groups only explain a refusal. A process keeps the groups it got at login,
// so a device group that the account has but the session lacks means LoginAgain. This test must
// come before NotPermitted, which would otherwise cover that case too.
DeviceCheck Judge(const std::string& device, const DeviceEnvironment& env)
{
    DeviceCheck c;
    c.device = device;
    if (env.canReadWrite(device)) {
        c.verdict = DeviceCheck::Reachable;
        return c;
    }
    c.group = env.groupOf(device);
    if (c.group.empty() || c.group == "root")
        c.verdict = DeviceCheck::NotPermittedOther;
    else if (Contains(env.accountGroups(), c.group) && !Contains(env.sessionGroups(), c.group))
        c.verdict = DeviceCheck::LoginAgain;
    else if (Contains(env.sessionGroups(), c.group))
        c.verdict = DeviceCheck::NotPermittedOther;  // in the group already: the device's own mode is the problem
    else
        c.verdict = DeviceCheck::NotPermitted;
    return c;
}

}  // namespace

DeviceEnvironment SystemDeviceEnvironment()
{
    DeviceEnvironment env;
    env.devices = [] {
        // The controller sits on a USB adapter; built-in UARTs are listed
        // only when a COM number points at one.
        return machine::ListSerialDevices();
    };
    env.canReadWrite = [](const std::string& d) { return ::access(d.c_str(), R_OK | W_OK) == 0; };
    env.exists = [](const std::string& d) { return ::access(d.c_str(), F_OK) == 0; };
    env.groupOf = [](const std::string& d) {
        struct stat st {};
        return ::stat(d.c_str(), &st) == 0 ? GroupName(st.st_gid) : std::string();
    };
    env.sessionGroups = [] {
        // The effective group is added by hand because getgroups need not include it. A duplicate
        // does no harm to the membership test.
        std::vector<std::string> out{GroupName(::getegid())};
        // With size 0 getgroups only returns the count, which sizes the buffer for the second
        // call.
        int n = ::getgroups(0, nullptr);
        std::vector<gid_t> ids(static_cast<std::size_t>(std::max(n, 0)));
        n = ::getgroups(n, ids.data());
        for (int i = 0; i < n; ++i)
            out.push_back(GroupName(ids[static_cast<std::size_t>(i)]));
        return out;
    };
    const passwd* pw = ::getpwuid(::geteuid());
    env.user = pw ? pw->pw_name : std::string();
    const gid_t primary = pw ? pw->pw_gid : ::getegid();
    // Name and primary group are captured once, but the group database is asked at each call, so a
    // membership added since login shows up.
    env.accountGroups = [user = env.user, primary] {
        std::vector<std::string> out;
        int n = 64;
        std::vector<gid_t> ids(static_cast<std::size_t>(n));
        // When 64 places are too few, getgrouplist fails and puts the needed count into n; with 70
        // groups the buffer grows to 70 and the call is repeated.
        if (!user.empty() && ::getgrouplist(user.c_str(), primary, ids.data(), &n) < 0) {
            ids.resize(static_cast<std::size_t>(n));
            ::getgrouplist(user.c_str(), primary, ids.data(), &n);
        }
        // Without a user name the list was never filled, and its zeros would be reported as group
        // 0.
        if (user.empty())
            n = 0;
        for (int i = 0; i < n; ++i)
            out.push_back(GroupName(ids[static_cast<std::size_t>(i)]));
        return out;
    };
    return env;
}

DeviceCheck CheckControllerDevice(const std::string& comSetting, const std::optional<std::string>& useComLine,
                                  const DeviceEnvironment& env)
{
    DeviceCheck c;
    c.devices = env.devices();
    std::optional<machine::PortTarget> target;
    // A line that names no port leaves target empty, so the setting decides after all and
    // byUseComFile stays false.
    if (useComLine)
        target = machine::ParseUseComLine(*useComLine);
    c.byUseComFile = target.has_value();
    if (!target)
        target = machine::ParsePortTarget(comSetting);
    // Judge starts from a fresh result, so what is already known must be copied into it.
    auto judged = [&](const std::string& device) {
        DeviceCheck j = Judge(device, env);
        j.devices = c.devices;
        j.byUseComFile = c.byUseComFile;
        return j;
    };
    if (target && !target->device.empty()) {
        // Asked before access, because a missing device would otherwise look like one without
        // permission. Without an exists function the device is taken as present.
        if (env.exists && !env.exists(target->device)) {
            c.verdict = DeviceCheck::DeviceMissing;
            c.device = target->device;
            return c;
        }
        return judged(target->device);
    }
    if (target) {
        c.comPort = target->number;
        // COM3 with two devices gives NoSuchPort, with none NoDevice; COM2 takes devices[1].
        if (static_cast<std::size_t>(target->number) > c.devices.size()) {
            c.verdict = c.devices.empty() ? DeviceCheck::NoDevice : DeviceCheck::NoSuchPort;
            return c;
        }
        DeviceCheck j = judged(c.devices[static_cast<std::size_t>(target->number) - 1]);
        j.comPort = target->number;
        return j;
    }
    // Automatic: the adapters first; a built-in UART (ttyS) is rarely the controller.
    std::vector<std::string> candidates;
    for (const std::string& d : c.devices)
        if (d.find("/ttyS") == std::string::npos)
            candidates.push_back(d);
    if (candidates.empty()) {
        c.verdict = DeviceCheck::NoDevice;
        return c;
    }
    // The first reachable candidate wins, even after refused ones. If all are refused, the first
    // one's problem is reported; the list is not empty here, so there is one.
    DeviceCheck firstProblem;
    for (const std::string& d : candidates) {
        DeviceCheck j = judged(d);
        if (j.verdict == DeviceCheck::Reachable)
            return j;
        if (firstProblem.device.empty())
            firstProblem = j;
    }
    return firstProblem;
}

}  // namespace ruma::config
