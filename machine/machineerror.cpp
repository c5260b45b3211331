/*
 * Turns failure records into translated text and port numbers into hex.
 */
#include "machineerror.h"

#include "common/translations.h"

#include <QString>
#include <cstdio>

namespace ruma::machine {

std::string HexPort(unsigned port)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%X", port);
    return buf;
}

std::string MachineErrorText(const MachineError& e)
{
    if (!e)
        return {};
    // Each arg call fills the lowest-numbered placeholder left, so args must stand in placeholder
    // order.
    QString text = common::Text(e.message);
    for (const std::string& a : e.args)
        text = text.arg(QString::fromStdString(a));
    return text.toStdString();
}

}  // namespace ruma::machine
