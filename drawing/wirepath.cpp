/*
 * Caches one kerf-compensated program together with the lines, kerf and side it was computed from;
 * the returned pointer belongs to this object and dies when a later call rebuilds it.
 */
#include "drawing/wirepath.h"

#include "machine/kerfcut.h"

namespace ruma::drawing {

const script::TProg* WirePath::For(const std::vector<std::string>& lines, const machine::TSettings& s,
                                   const script::CommandTable& table)
{
    if (!s.KerfCompensation || !(s.CutKerf > 0) || lines.empty())
        return nullptr;
    // An empty program is a cached answer too, so lines the compensation left unchanged are not
    // computed again.
    if (m_wire && lines == m_lines && s.CutKerf == m_kerf && s.KeepInner == m_inner)
        return m_wire->Lines.empty() ? nullptr : m_wire.get();
    m_lines = lines;
    m_kerf = s.CutKerf;
    m_inner = s.KeepInner;
    m_wire = std::make_unique<script::TProg>(table);
    const std::vector<std::string> wire = machine::LinesForCut(lines, s, nullptr, table);
    // The same lines: nothing closed to compensate, nothing more to show.
    if (wire != lines)
        m_wire->AddLines(wire);
    return m_wire->Lines.empty() ? nullptr : m_wire.get();
}

}  // namespace ruma::drawing
