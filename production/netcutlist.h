// The networked cutters of netcut.lst ("name;address" a line, CR LF) and the
// rules of the sending dialog's pages and buttons, without a window.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ruma::production {

inline constexpr const char* kNetCutFile = "netcut.lst";
inline constexpr int kMaxCutterButtons = 4;

struct NetCutter {
    std::string name;     // button caption (Windows-1252)
    std::string address;  // host name or IP address; empty when the line has no ";"
};

// name: the text before the first ";", without a leading "\\" and cut before
// its first "\" (\\CUTTER1\jobs -> CUTTER1); address: the rest, at most 1000
// characters.
NetCutter ParseNetCutLine(std::string_view line);

// May the main window open the dialog? netcut.lst exists in the folder and
// its first line does not contain "unknown".
bool NetCuttersConfigured(const std::string& programFolder);

// The sending dialog's state: which page shows, which buttons work.
class NetCutterChoice {
public:
    enum Page { MachinePage = 0, TransferPage = 1, ListPage = 2 };

    // After the list was (re)read: page 0, no machine chosen.
    void ListRead();
    // A machine button (tag 0-3) was clicked: it becomes the target.
    void MachineClicked(int tag);
    // Right mouse button released over a machine button: the list editor.
    void EditList();
    // MaschinenBtn: true when the edited list has to be saved first.
    bool BackToMachines();
    // Sending begins (only with a machine chosen) and ends.
    bool BeginSend();
    void SendEnded(bool ok);

    Page page() const { return m_page; }
    int sendTag() const { return m_tag; }
    bool sendEnabled() const { return m_sendEnabled; }
    bool machinesEnabled() const { return m_machinesEnabled; }

private:
    Page m_page = MachinePage;
    int m_tag = -1;
    bool m_sendEnabled = false;
    bool m_machinesEnabled = false;
};

}  // namespace ruma::production
