/*
 * Splits cutter list lines into caption and address, and keeps the sending dialog's page and
 * button state. A send runs from MachineClicked through BeginSend to SendEnded. Nothing here sends
 * or saves: the return values tell the caller whether to go ahead.
 */
#include "netcutlist.h"

#include "common/fileio.h"
#include "common/inifile.h"

namespace ruma::production {

NetCutter ParseNetCutLine(std::string_view line)
{
    NetCutter c;
    const std::size_t semi = line.find(';');
    std::string_view name = line.substr(0, semi);
    // Must go before the cut below, which would otherwise stop at the leading backslash and leave
    // an empty name.
    if (name.substr(0, 2) == "\\\\")
        name.remove_prefix(2);
    name = name.substr(0, name.find('\\'));
    c.name = std::string(name);
    if (semi != std::string_view::npos)
        c.address = std::string(line.substr(semi + 1, 1000));
    return c;
}

bool NetCuttersConfigured(const std::string& programFolder)
{
    std::string folder = programFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const common::FileBytes f = common::ReadWholeFile(folder + kNetCutFile, 1 << 20);
    if (!f.ok())
        return false;
    const std::vector<std::string> lines = common::SplitLines(f.bytes);
    // An empty file counts as configured.
    return lines.empty() || lines[0].find("unknown") == std::string::npos;
}

void NetCutterChoice::ListRead()
{
    m_page = MachinePage;
    m_tag = -1;
    m_sendEnabled = false;
    m_machinesEnabled = false;
}

void NetCutterChoice::MachineClicked(int tag)
{
    if (tag < 0 || tag >= kMaxCutterButtons)
        return;
    m_tag = tag;
    m_sendEnabled = true;
}

void NetCutterChoice::EditList()
{
    m_page = ListPage;
    m_machinesEnabled = true;
}

bool NetCutterChoice::BackToMachines()
{
    // Read before m_page is overwritten.
    const bool save = m_page == ListPage;
    m_page = MachinePage;
    m_machinesEnabled = false;
    m_sendEnabled = false;
    // A machine has to be chosen again.
    m_tag = -1;
    return save;
}

bool NetCutterChoice::BeginSend()
{
    if (m_tag < 0 || !m_sendEnabled)
        return false;
    m_page = TransferPage;
    return true;
}

void NetCutterChoice::SendEnded(bool ok)
{
    // The tag stays after a failure, but BeginSend refuses until MachineClicked enables sending
    // again; after a success it can repeat at once.
    if (!ok)
        m_sendEnabled = false;
    m_machinesEnabled = true;
}

}  // namespace ruma::production
